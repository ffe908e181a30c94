# quillery_add_test(tst_Name [XVFB] LIBS lib...): one QtTest executable from tst_Name.cpp in the
# current folder, registered with CTest under the folder's name as label, run offscreen, with the
# folder's data/ directory known to QFINDTESTDATA (see tests/common/TestPaths.h). XVFB runs it on
# a virtual X display instead (web views), with the web engine's sandbox off, as it must be when
# running as root.
function(quillery_add_test name)
    cmake_parse_arguments(ARG "XVFB" "" "LIBS;SOURCES" ${ARGN})
    add_executable(${name} ${name}.cpp ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} testCommon)
    if(QUILLERY_PRECOMPILED_HEADERS)
        target_precompile_headers(${name} REUSE_FROM testPch)
        # Most tests include their own moc file, which leaves the file that gathers the others
        # empty; loading the large header into it would cost seconds for nothing.
        set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp"
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    else()
        target_compile_options(${name} PRIVATE -include "${PROJECT_SOURCE_DIR}/tests/common/TestPaths.h")
    endif()
    quillery_test_code_options(${name})
    file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
    if(ARG_XVFB)
        add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1280x800x24" $<TARGET_FILE:${name}>)
        set(environment "QT_QPA_PLATFORM=xcb;QTWEBENGINE_DISABLE_SANDBOX=1;QUILLERY_DISABLE_BREAKPAD=1")
    else()
        add_test(NAME ${name} COMMAND ${name})
        set(environment "QT_QPA_PLATFORM=offscreen;QUILLERY_DISABLE_BREAKPAD=1")
    endif()
    set_tests_properties(${name} PROPERTIES
        LABELS "${folder}"
        TIMEOUT 300
        ENVIRONMENT "${environment}")
endfunction()
