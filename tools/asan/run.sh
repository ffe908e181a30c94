#!/usr/bin/env bash
# Runs tests of an AddressSanitizer build, writing the reports to REPORTS.PID:
#   cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
#       -DQUILLERY_JEMALLOC=OFF -DQUILLERY_TEST_DEBUG_INFO=ON -DQUILLERY_TEST_TIMEOUT=900 \
#       "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" \
#       "-DCMAKE_CXX_FLAGS=-fsanitize=address -fno-omit-frame-pointer" \
#       "-DCMAKE_C_FLAGS=-fsanitize=address -fno-omit-frame-pointer" \
#       -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address
#   cmake --build build-asan -j4 --target ui_mainwindow_tests journeys_tests
#   tools/asan/run.sh build-asan REPORTS -L "ui/mainwindow|journeys"
# The arguments after REPORTS go to ctest. jemalloc is off: the sanitizer brings its own heap.
# A Debug build also keeps Qt's checks that a slot's object is whole when a signal reaches it.
# Leaks are not reported: Qt and the web engine keep objects to the end of the process by
# design. Nor are deletes of the wrong size: the web engine deletes some of its own objects
# through a pointer to a smaller type (see src/MemoryAllocator.cpp).
# No session bus: without one the toolkit's accessibility bridge (and the keyring's client) would
# start one, forking the test's many-threaded process; the child can hang for good on a lock of
# the sanitizer that another thread held at the fork (seen: a window's show() waiting 300 s). The
# tests expect no keyring to answer anyway.
set -euo pipefail

build="$1"
reports="$(realpath -m "$2")"
shift 2
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QTWEBENGINE_DISABLE_SANDBOX=1 \
    DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/session-bus" \
    ASAN_OPTIONS="detect_leaks=0 new_delete_type_mismatch=0 log_path=$reports ${ASAN_OPTIONS:-}" \
    ctest --test-dir "$build" --timeout 900 "$@"
