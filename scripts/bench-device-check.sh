#!/usr/bin/env bash
# Writes to a simulated thermometer at real pace after another one took its place on the port, RUNS times
# (default 10), with the calling thread held still HOLD_MS (default 3000) right after the tool starts, and
# prints how long after the reader took the MAC line the tool was dead (target: a few milliseconds, whatever
# the hold).
# usage: scripts/bench-device-check.sh [build dir]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${RUNS:-10}"
hold="${HOLD_MS:-3000}"
cmake --build "$build" --target tarnwick-esptool-sim bench_device_check >/dev/null

simulator="$build/tools/esptool-sim/tarnwick-esptool-sim"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TARNWICK_ESPTOOL_SIM_DIR="$work/devices"
# The tool's process is found by its name, as the application's tool slot names it.
ln -s "$simulator" "$work/esptool"
"$simulator" sim-create /dev/ttySIM0 speedup=1 mac=24:0a:c4:be:00:02 >/dev/null
head -c 65536 /dev/urandom >"$work/app.bin"
"$build/tests/bench_device_check" "$work/esptool" /dev/ttySIM0 24:0a:c4:be:00:01 "$runs" "$hold" \
  0x10000 "$work/app.bin"
