#!/usr/bin/env bash
# Release download benchmark: download and verify a 32 MiB image from the backend stand-in on loopback
# against curl + openssl on the same image, and the SHA-256 helper against openssl dgst -sha256.
# Usage: scripts/bench-download.sh [build-dir]   (default: build-release, configured as Release)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build-release}"
[ -f "$build_dir/CMakeCache.txt" ] || cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" -j4 --target bench_download >/dev/null
"$build_dir/tests/bench_download"
