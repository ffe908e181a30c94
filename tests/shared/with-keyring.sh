#!/bin/sh
# Runs a command inside a private D-Bus session with an unlocked keyring of its own, kept in a
# temporary directory, so that tests never touch the user's keyring. Works without a terminal.
set -eu
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/runtime"
XDG_DATA_HOME="$dir/data" XDG_RUNTIME_DIR="$dir/runtime" dbus-run-session -- sh -c \
    'printf x | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$@"' \
    sh "$@"
