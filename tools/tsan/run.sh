#!/usr/bin/env bash
# Runs a program of a ThreadSanitizer build with the Qt orderings preloaded and the suppressions
# of orderings inside Qt, writing the reports to REPORTS.PID:
#   cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
#       -DQUILLERY_TEST_DEBUG_INFO=ON -DCMAKE_CXX_FLAGS=-fsanitize=thread \
#       -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
#   cmake --build build-tsan -j2 --target tst_DuplicateDocumentsFinder
#   tools/tsan/run.sh build-tsan REPORTS build-tsan/tests/data/duplicates/tst_DuplicateDocumentsFinder
# Accesses made inside Qt's own code are not checked (ignore_noninstrumented_modules). A test may
# time out while the reports are symbolised, which takes seconds.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1"
reports="$2"
shift 2
preload="$build/tsan-qt-orderings.so"
if [[ ! -e "$preload" || "$here/qt-orderings.cpp" -nt "$preload" ]]; then
    echo 'Qt_6 { global: _Z*; local: *; };' >"$build/tsan-qt-orderings.map"
    g++ -std=c++20 -O1 -g -shared -fPIC -o "$preload" "$here/qt-orderings.cpp" \
        "-Wl,--version-script=$build/tsan-qt-orderings.map" -ldl
fi
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" LD_PRELOAD="$preload" \
    TSAN_OPTIONS="ignore_noninstrumented_modules=1 suppressions=$here/suppressions.txt log_path=$reports ${TSAN_OPTIONS:-}" \
    "$@"
