#!/usr/bin/env bash
# Installs what is missing, builds Quillery and starts it.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/tools/setup-debian.sh"

build="${QUILLERY_BUILD_DIR:-$here/build}"
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=true

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target quillery
exec "$build/bin/quillery" "$@"
