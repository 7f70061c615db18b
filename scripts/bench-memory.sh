#!/usr/bin/env bash
# Memory bounds under hostile input: the peak resident memory (/usr/bin/time -v) of an endless reply body
# to the user check and to the release check, each measured over several runs (the network thread's timing
# varies from run to run, so one run proves little) with the highest reported, and of a tool that prints
# 1 GiB without a newline. Target: every run under 200 MB.
# Usage: scripts/bench-memory.sh [build-dir] [runs]   (default: build-release, configured as Release; 8 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build-release}"
runs="${2:-8}"
limit_kb=$((200 * 1024))
[ -f "$build_dir/CMakeCache.txt" ] || cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" -j4 --target bench_memory tst_child_helper >/dev/null

status=0
# The peak resident memory of one run of the command, in kB; its own output is kept out of the table.
peak_of() {
  local report
  report="$(mktemp)"
  /usr/bin/time -v -o "$report" "$@" >/dev/null
  awk -F': ' '/Maximum resident set size/ {print $2}' "$report"
  rm -f "$report"
}

# Runs the command the given number of times and prints every peak and the highest against the target.
measure() {
  local name="$1" count="$2"
  shift 2
  local highest=0 peaks="" peak_kb
  for _ in $(seq "$count"); do
    peak_kb="$(peak_of "$@")"
    peaks="$peaks $((peak_kb / 1024))"
    [ "$peak_kb" -gt "$highest" ] && highest="$peak_kb"
  done
  local verdict="ok"
  if [ "$highest" -ge "$limit_kb" ]; then
    verdict="OVER the 200 MB target"
    status=1
  fi
  printf '%-24s highest peak RSS %6d MB over %d runs (MB:%s)  %s\n' "$name" $((highest / 1024)) "$count" \
    "$peaks" "$verdict"
}

measure "endless user check" "$runs" "$build_dir/tests/bench_memory" reply user
measure "endless release check" "$runs" "$build_dir/tests/bench_memory" reply release
measure "endless tool line" 1 "$build_dir/tests/bench_memory" toolline "$build_dir/tests/tst_child_helper" \
  $((1024 * 1024 * 1024))
exit "$status"
