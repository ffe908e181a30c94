#!/usr/bin/env bash
# Installs what is missing, builds Quillery and starts it.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/tools/setup-debian.sh"

build="${QUILLERY_BUILD_DIR:-$here/build}"
# The compiler cache and the resource compiler run as the test command runs them (tools/test.sh),
# so that either command finds in the cache what the other compiled.
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=true
export CCACHE_DEPEND=true
export QT_RCC_SOURCE_DATE_OVERRIDE=1

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target quillery
exec "$build/bin/quillery" "$@"
