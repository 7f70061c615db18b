#!/usr/bin/env bash
# Runs a GUI test in a private Xvfb of its own: without a window manager, windows of tests running side by
# side on one display would take the keyboard focus from each other. The server picks a free display number
# itself (-displayfd), so tests started together never race for one. It never resets (-noreset): by default
# an X server starts over when its last client leaves, and a connection made in that moment is refused, as
# when a test opens its own connection just after the application it started has exited.
set -uo pipefail
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$number_file"' EXIT
for _ in $(seq 200); do
  [ -s "$number_file" ] && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$number_file" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
DISPLAY=":$(head -n1 "$number_file")" "$@"
