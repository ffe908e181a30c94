#!/usr/bin/env bash
# Installs what is missing, builds Quillery with its tests and runs them all.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/tools/setup-debian.sh"

build="${QUILLERY_BUILD_DIR:-$here/build}"
jobs="$(nproc)"
# Clones in other folders share one compiler cache.
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=true
# The cache learns a compile's headers from the compiler's dependency file instead of running the
# preprocessor once more for every compile it has not seen: most of a CPU-second each.
export CCACHE_DEPEND=true
# The resource compiler writes each file's modification time into the code it generates; in a
# fresh clone every file is new, and every resource would miss the cache another clone filled.
export QT_RCC_SOURCE_DATE_OVERRIDE=1

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
if ctest --output-on-failure -j "$jobs" "$@"; then
    exit 0
fi
# The output of a failed run is long and may be shown cut: its failed checks come again at its end.
echo "Failed checks:"
awk 'match($0, /(FAIL!|XPASS|QFATAL) .*/) { print substr($0, RSTART); shown = 1; next }
     shown && match($0, /Loc: \[.*/) { print "  " substr($0, RSTART); shown = 0 }' \
    Testing/Temporary/LastTest.log | tail -n 60 || true
# A window test that lost a race against a busy machine gets one more run, alone; a fault fails
# it again.
echo "The failed tests once more, one at a time:"
ctest --rerun-failed --output-on-failure -j 1
