#!/usr/bin/env bash
# Memory bounds under hostile input: the peak resident memory (/usr/bin/time -v) of an endless reply body
# to the user check and the release check, and of a tool that prints 1 GiB without a newline. Target: under
# 200 MB each.
# Usage: scripts/bench-memory.sh [build-dir]   (default: build-release, configured as Release)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build-release}"
limit_kb=$((200 * 1024))
[ -f "$build_dir/CMakeCache.txt" ] || cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" -j4 --target bench_memory tst_child_helper >/dev/null

status=0
measure() {
  local name="$1"
  shift
  local report
  report="$(mktemp)"
  /usr/bin/time -v -o "$report" "$@"
  local peak_kb
  peak_kb="$(awk -F': ' '/Maximum resident set size/ {print $2}' "$report")"
  rm -f "$report"
  local verdict="ok"
  if [ "$peak_kb" -ge "$limit_kb" ]; then
    verdict="OVER the 200 MB target"
    status=1
  fi
  printf '%-22s peak RSS %6d MB  %s\n' "$name" $((peak_kb / 1024)) "$verdict"
}

measure "endless reply" "$build_dir/tests/bench_memory" reply
measure "endless tool line" "$build_dir/tests/bench_memory" toolline "$build_dir/tests/tst_child_helper" \
  $((1024 * 1024 * 1024))
exit "$status"
