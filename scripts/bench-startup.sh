#!/usr/bin/env bash
# Start-up benchmark under Xvfb: wall time from process start to the first frame of the language page,
# against a bare Qt Quick Controls window with one label, median of N cold starts each (target: at most 1.25
# times the bare window); then the resident memory of the application idle on the language page, and
# whether a web engine process runs before the legal page (it must not). Usage: bench-startup.sh [runs, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
build_dir=${TARNWICK_BENCH_BUILD_DIR:-build-bench}
# A Release tree of its own unless TARNWICK_BENCH_BUILD_DIR names one that is configured already.
[ -f "$build_dir/CMakeCache.txt" ] || cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --parallel 4 --target tarnwick-updater bench_bare_window

work=$(mktemp -d)
number_file=$work/display
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
until [ -s "$number_file" ]; do sleep 0.05; done
export DISPLAY=":$(head -n1 "$number_file")" QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1
export TARNWICK_REPORT_FIRST_FRAME=1

# Milliseconds from start to the "first-frame" line of one fresh process with an empty home.
first_frame_ms() {
  local home=$work/home-$RANDOM$RANDOM
  mkdir -p "$home"
  local fifo=$work/out-$RANDOM$RANDOM
  mkfifo "$fifo"
  local start end
  start=$(date +%s%N)
  HOME=$home "$@" >"$fifo" 2>/dev/null &
  local pid=$!
  grep -q -m1 first-frame <"$fifo"
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$fifo"
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

app_times=() bare_times=()
for _ in $(seq "$runs"); do
  bare_times+=("$(first_frame_ms "$build_dir/tests/bench_bare_window")")
  app_times+=("$(first_frame_ms "$build_dir/bin/tarnwick-updater")")
done
bare=$(printf '%s\n' "${bare_times[@]}" | median)
app=$(printf '%s\n' "${app_times[@]}" | median)
echo "bare window first frame: median ${bare} ms of ${runs} (${bare_times[*]})"
echo "application first frame: median ${app} ms of ${runs} (${app_times[*]})"
awk -v a="$app" -v b="$bare" 'BEGIN { printf "ratio: %.2f (target <= 1.25): %s\n", a / b, (a <= 1.25 * b) ? "met" : "NOT met" }'

# Idle on the language page: resident memory and web engine processes.
home=$work/idle-home
mkdir -p "$home"
HOME=$home "$build_dir/bin/tarnwick-updater" >"$work/idle.out" 2>/dev/null &
pid=$!
until grep -q first-frame "$work/idle.out" 2>/dev/null; do sleep 0.1; done
sleep 5
rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
engines=$(pgrep -c -P "$pid" QtWebEngineProc || true)
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "idle on the language page: resident memory $((rss / 1024)) MiB; web engine processes: ${engines:-0} (target 0)"
