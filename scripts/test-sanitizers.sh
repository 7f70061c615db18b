#!/usr/bin/env bash
# Builds the tree with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ (or
# $TARNWICK_SANITIZE_BUILD_DIR) and runs the test suite there. Tests labelled `gui` (the application under
# Xvfb) are left out, neither built nor run: the sanitizers slow them beyond use and their findings would be
# the GUI stack's. Only the tests that run, and what they need, are built.
# Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build_dir=${TARNWICK_SANITIZE_BUILD_DIR:-build-sanitize}
bash scripts/setup.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_SANITIZE=ON \
    -DTARNWICK_TEST_TIMEOUT=900 -DTARNWICK_LEFT_OUT_TEST_LABELS=gui
cmake --build "$build_dir" --parallel "$(nproc)" --target tarnwick-tests

# Any finding ends the process with a report; leaks of the libraries listed in the suppression file are
# theirs, not ours (see the file).
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$source_dir/.ci/lsan.supp:print_suppressions=0"
cd "$build_dir"
bash "$source_dir/scripts/with-secret-service.sh" ctest --output-on-failure --parallel "$(nproc)" "$@"
