#!/usr/bin/env bash
# Benchmarks the firmware store listing: ten 4 MiB backups listed (and so hashed) by the store, against
# `openssl dgst -sha256` over the same files. Prints both times and their ratio (target: at most 1.3).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TARNWICK_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target bench_store_list --parallel 4 >/dev/null
"$build_dir/tests/bench_store_list"
