#!/usr/bin/env bash
# Runs a test with a temporary folder of its own (TMPDIR) and removes that folder when the test has ended, so
# that nothing the test made stays behind: not even what a child it killed, or a write still running when the
# window closed, had no time to remove.
set -uo pipefail
folder=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-test.XXXXXX") || exit 1
TMPDIR=$folder "$@"
status=$?
rm -rf "$folder"
exit "$status"
