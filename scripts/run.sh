#!/usr/bin/env bash
# Installs what is needed, builds, and tells what there is to run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=${TARNWICK_BUILD_DIR:-build}
echo
echo "Built into $build_dir/. The pages are not there yet; what runs today is the test suite:"
echo "  bash scripts/test.sh"
