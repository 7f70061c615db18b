#!/usr/bin/env bash
# Installs what is needed, builds, starts the local backend stand-in and opens the application against it.
# Without hardware the application works on a simulated device: the port watch is pointed at a simulated
# sysfs tree that shows one CP210x bridge, /dev/ttySIM0's twin in the simulator's folder, and the flashing
# tool slot holds the esptool simulator. Closing the window stops the stand-in.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=${TARNWICK_BUILD_DIR:-build}
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
tool=$(ls "$build_dir"/share/tarnwick/tools/esptool/linux/*/esptool)

# The simulated device and the sysfs tree that shows it as a CP210x USB-serial bridge.
simulator_dir=${TARNWICK_ESPTOOL_SIM_DIR:-$data_home/tarnwick/esptool-sim}
if "$tool" sim-show /dev/ttySIM0 >/dev/null 2>&1 || "$tool" sim-create /dev/ttySIM0 >/dev/null 2>&1; then
  sysfs=$data_home/tarnwick/simulated-sysfs
  usb_device=$sysfs/devices/pci0000:00/0000:00:14.0/usb1/1-1
  mkdir -p "$usb_device/1-1:1.0/ttySIM0" "$sysfs/class/tty/ttySIM0"
  printf '10c4\n' >"$usb_device/idVendor"
  printf 'ea60\n' >"$usb_device/idProduct"
  printf 'CP2102 USB to UART Bridge Controller\n' >"$usb_device/product"
  printf 'Silicon Labs\n' >"$usb_device/manufacturer"
  printf 'MAJOR=188\nMINOR=0\nDEVNAME=ttySIM0\n' >"$sysfs/class/tty/ttySIM0/uevent"
  ln -sfn "$usb_device/1-1:1.0/ttySIM0" "$sysfs/class/tty/ttySIM0/device"
  export TARNWICK_ESPTOOL_SIM_DIR=$simulator_dir
  export TARNWICK_SYSFS_ROOT=$sysfs
  export TARNWICK_DEVICE_FOLDER=$simulator_dir
  device_note="the simulated device, $simulator_dir/ttySIM0, is listed as a CP210x port and selected by itself"
else
  device_note="the tool slot holds a real esptool, so the port list shows this machine's real ports"
fi

# The backend stand-in on loopback; the application talks to it instead of the maker's server. It prints the
# port it listens on (left out here) and every verification code it sends.
port=${TARNWICK_STANDIN_PORT:-8080}
standin_data=${TARNWICK_STANDIN_DATA:-$data_home/tarnwick-backend-standin}
mkdir -p "$standin_data"
"$build_dir/tools/backend-standin/tarnwick-backend-standin" --port "$port" --data "$standin_data" \
  > >(grep --line-buffered -v '^[0-9]*$') &
standin=$!
trap 'kill "$standin" 2>/dev/null || true' EXIT
until curl -s -o /dev/null "http://127.0.0.1:$port/"; do
  kill -0 "$standin" 2>/dev/null || { echo "The backend stand-in did not start (is port $port taken? set TARNWICK_STANDIN_PORT)." >&2; exit 1; }
  sleep 0.1
done
export TARNWICK_BACKEND_URL=http://127.0.0.1:$port/

cat <<MSG

Tarnwick Updater opens now, against the local backend stand-in on $TARNWICK_BACKEND_URL.
  - Pick a language, accept the privacy policy and the licence terms, then register with any name and
    e-mail address. No e-mail is sent: the verification code appears in THIS terminal, in a line
    "Verification code for <address>: <code>".
  - On the workflow page $device_note.
  - Closing the window stops the stand-in.

MSG
"$build_dir/bin/tarnwick-updater"
