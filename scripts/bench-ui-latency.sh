#!/usr/bin/env bash
# Measures whether the workflow page keeps the window responsive while the simulated device runs at full
# speed: the longest gap between two turns of the UI event loop (target: under 50 ms beyond its 16 ms tick)
# and the most page refreshes within one second (target: at most 30), during a 4 MiB backup and a write of
# the four-image factory package. Exit status 1 when a target is missed. The end of every tool run reads the
# entry of every process in /proc, and a desktop runs many: SLEEPERS (default 2000) sleeping processes run
# beside it meanwhile.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TARNWICK_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --parallel 4 --target bench_ui_latency
sleepers=()
trap 'kill "${sleepers[@]}" 2>/dev/null || true' EXIT
for _ in $(seq "${SLEEPERS:-2000}"); do
  sleep 600 &
  sleepers+=($!)
done
echo "${#sleepers[@]} sleeping processes besides"
cd "$build_dir/tests"
QT_QPA_PLATFORM=offscreen ./bench_ui_latency
