#!/usr/bin/env bash
# Writes a 1.5 MiB four-image package to a simulated device through the flashing engine, then runs the same
# simulator command alone, and prints the ratio of the wall times (the engine's share of a write).
# usage: scripts/bench-flash-write.sh [build dir]   (SPEEDUP=<factor> sets the simulated device's pace, default 10)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
speedup="${SPEEDUP:-10}"
baud=460800
mac=24:0a:c4:be:00:01
cmake --build "$build" --target tarnwick-esptool-sim bench_flash_write >/dev/null

simulator="$build/tools/esptool-sim/tarnwick-esptool-sim"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TARNWICK_ESPTOOL_SIM_DIR="$work/devices"
for arch in x64 arm64; do
  mkdir -p "$work/resources/tools/esptool/linux/$arch"
  ln -s "$simulator" "$work/resources/tools/esptool/linux/$arch/esptool"
done
"$simulator" sim-create /dev/ttySIM0 "speedup=$speedup" "mac=$mac" >/dev/null

# 1.5 MiB in four images: bootloader, partition table, OTA data and application.
head -c 24576 /dev/urandom >"$work/bootloader.bin"
head -c 3072 /dev/urandom >"$work/partitions.bin"
head -c 8192 /dev/urandom >"$work/otadata.bin"
head -c $((1572864 - 24576 - 3072 - 8192)) /dev/urandom >"$work/app.bin"
images=(0x1000 "$work/bootloader.bin" 0x8000 "$work/partitions.bin" 0xe000 "$work/otadata.bin"
        0x10000 "$work/app.bin")
tool_images=(0x00001000 "$work/bootloader.bin" 0x00008000 "$work/partitions.bin" 0x0000e000 "$work/otadata.bin"
             0x00010000 "$work/app.bin")

now() { date +%s%N; }

start=$(now)
"$build/tests/bench_flash_write" "$work/resources" /dev/ttySIM0 "$mac" "$baud" "${images[@]}"
engine=$(( $(now) - start ))

start=$(now)
"$simulator" --chip esp32 --port /dev/ttySIM0 --baud "$baud" write_flash "${tool_images[@]}" >/dev/null 2>&1
alone=$(( $(now) - start ))

awk -v engine="$engine" -v alone="$alone" -v speedup="$speedup" 'BEGIN {
  printf "simulated pace: %s times a real device\n", speedup
  printf "through the engine: %.3f s\nsimulator alone:    %.3f s\n", engine / 1e9, alone / 1e9
  printf "ratio: %.4f (the engine adds %.2f%%)\n", engine / alone, (engine / alone - 1) * 100
}'
