#!/usr/bin/env bash
# Installs what is needed, builds, prepares a simulated device and starts the local backend stand-in.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=${TARNWICK_BUILD_DIR:-build}
tool=$(ls "$build_dir"/share/tarnwick/tools/esptool/linux/*/esptool)
if "$tool" sim-show /dev/ttySIM0 >/dev/null 2>&1 || "$tool" sim-create /dev/ttySIM0 >/dev/null 2>&1; then
  echo "Simulated device: /dev/ttySIM0 ($tool sim-show /dev/ttySIM0)"
else
  echo "The tool slot holds a real esptool: no simulated device is created."
fi
cat <<MSG

Built into $build_dir/. The pages are not there yet; what runs today:
  the whole test suite:              bash scripts/test.sh
  the workflow end to end:           (cd $build_dir && ctest -R FlashingWorkflow --output-on-failure)
  the ports the application sees:    $build_dir/share/tarnwick/tools/serial-registry-dump/serial-registry-dump --sysfs-root /sys --device-folder /dev --width 0
  a probe of the simulated device:   $tool --chip esp32 --port /dev/ttySIM0 flash_id

Starting the local backend stand-in on http://127.0.0.1:8080/ (Ctrl+C stops it); verification codes appear here.
MSG
data_dir=${TARNWICK_STANDIN_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/tarnwick-backend-standin}
mkdir -p "$data_dir"
exec "$build_dir/tools/backend-standin/tarnwick-backend-standin" --port 8080 --data "$data_dir"
