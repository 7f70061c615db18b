#!/usr/bin/env bash
# Runs a command inside a private D-Bus session whose Secret Service (gnome-keyring) keeps an unlocked
# login keyring in a temporary home, so that tests of the secure key store never touch a real keyring.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 command [argument...]" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$scratch/run"
# A desktop session's own keyring choice (KWallet on KDE) must not leak into this one.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION KDE_SESSION_VERSION
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# Tells the Secret Service tests that they must run here instead of being skipped.
export TARNWICK_PRIVATE_SECRET_SERVICE=1

# Any non-empty password creates the login keyring unlocked, without a prompt. The command starts once
# the daemon owns the Secret Service name on the bus.
dbus-run-session -- bash -c '
    printf "%s" "keyring-of-this-session-only" |
        gnome-keyring-daemon --unlock --components=secrets >/dev/null
    for attempt in $(seq 50); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q "boolean true" && break
        sleep 0.1
    done
    exec "$@"' with-secret-service "$@"
