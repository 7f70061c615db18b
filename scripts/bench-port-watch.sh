#!/usr/bin/env bash
# Measures the serial port watch on this machine (real /dev and /sys): one snapshot, i.e. the folder
# listing plus one run of the registry dump program, and the CPU share of a watch at one pass per second
# (target: under 1% of one core). Usage: bench-port-watch.sh [snapshot runs, default 100] [watch seconds, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TARNWICK_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --parallel 4 --target bench_PortWatch
"$build_dir/tests/bench_PortWatch" "${1:-100}" "${2:-30}"
