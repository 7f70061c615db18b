#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite under CTest, inside a virtual X display
# (the GUI tests run the application's windows there) and a private D-Bus session with its own keyring.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=${TARNWICK_BUILD_DIR:-build}
cd "$build_dir"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  bash "$OLDPWD/scripts/with-secret-service.sh" ctest --output-on-failure --parallel "$(nproc)" "$@"
