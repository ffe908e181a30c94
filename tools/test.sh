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
ctest --output-on-failure -j "$jobs" "$@"
