#!/usr/bin/env bash
# Benchmarks the theme: building the palette and the style dictionary 1000 times (time per build), and
# resolving the button style for 500 buttons.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TARNWICK_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target bench_theme_build --parallel 4 >/dev/null
"$build_dir/tests/bench_theme_build"
# Then 500 themed buttons against 500 of Qt's Basic style in one window, same run; the output ends with their ratio (target: at most 1.25x).
cmake --build "$build_dir" --target bench_theme_buttons --parallel 4 >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build_dir/tests/bench_theme_buttons"
