#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite under CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=${TARNWICK_BUILD_DIR:-build}
cd "$build_dir"
bash "$OLDPWD/scripts/with-secret-service.sh" ctest --output-on-failure --parallel "$(nproc)" "$@"
