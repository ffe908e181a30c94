# quillery_add_test(tst_Name [XVFB] [STANDALONE [NO_PDF_MODULE]] LIBS lib... [SOURCES file...]):
# the QtTest test of tst_Name.cpp in the current folder, registered with CTest under its name with
# the folder's name as label, run offscreen, with the folder's data/ directory known to
# QFINDTESTDATA (see tests/common/TestPaths.h). XVFB runs it on a virtual X display instead (web
# views), with the web engine's sandbox off, as it must be when running as root, and links the web
# module in. Every test links the PDF module in (pdfModuleImport), so that what reads, shows or
# writes a PDF has the engine, and a test of the engine's classes reaches them; a STANDALONE test
# marked NO_PDF_MODULE is built without it, as a program whose module is missing.
#
# The tests of a folder are built into one program, named after the folder (tests/ui/library:
# ui_library_tests), which runs the test its first argument names with the arguments after it:
# it saves each test a link and a run of the code generators, and lets the folder's sources be
# compiled a batch at a time (_quillery_batch_test_group). Beside the program, a link named after
# each test (build/tests/ui/library/tst_Name) runs that test alone, as its own program did, and a
# target of the test's name builds the folder's program. The test sources keep their QTEST_MAIN line (tests/common/
# TestGroup.h). A test with a main of its own, or marked STANDALONE (it brings resources, or
# anything else the folder's other tests must not see), is built as a program of its own.
#
# The target property QUILLERY_TEST_PROGRAM of the test's target holds the path that runs it.
# Compile definitions a single test needs are appended to its source file's COMPILE_DEFINITIONS.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUILLERY_TEST_BATCH_SIZE 16 CACHE STRING "The most test sources compiled as one unit")
# A test that runs longer fails; sanitizer builds run several times slower and set more. CTest's
# --timeout does not change it: that is only for tests without a time of their own.
set(QUILLERY_TEST_TIMEOUT 300 CACHE STRING "Seconds a test may run")

function(quillery_add_test name)
    cmake_parse_arguments(ARG "XVFB;STANDALONE;NO_PDF_MODULE" "" "LIBS;SOURCES" ${ARGN})
    if(ARG_NO_PDF_MODULE AND NOT ARG_STANDALONE)
        message(FATAL_ERROR "${name}: NO_PDF_MODULE needs STANDALONE")
    endif()
    file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
    file(STRINGS "${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp" ownMain REGEX "^int main\\(")
    if(ARG_STANDALONE OR ownMain)
        add_executable(${name} ${name}.cpp ${ARG_SOURCES})
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} testCommon)
        _quillery_test_program_options(${name})
        set(program "$<TARGET_FILE:${name}>")
    else()
        string(REGEX REPLACE "[/-]" "_" group "${folder}_tests")
        if(NOT TARGET ${group})
            _quillery_add_test_group(${group})
        endif()
        target_sources(${group} PRIVATE ${name}.cpp ${ARG_SOURCES})
        target_link_libraries(${group} PRIVATE ${ARG_LIBS})
        set_property(SOURCE ${name}.cpp APPEND PROPERTY COMPILE_DEFINITIONS "QUILLERY_TEST_NAME=${name}")
        # After the program's options, so after TestPaths.h, which Qt's test header must follow.
        set_property(SOURCE ${name}.cpp APPEND PROPERTY COMPILE_OPTIONS
            -include "${PROJECT_SOURCE_DIR}/tests/common/TestGroup.h")
        set_property(TARGET ${group} APPEND PROPERTY QUILLERY_TESTS ${name})
        add_custom_target(${name})
        add_dependencies(${name} ${group})
        set(program "${CMAKE_CURRENT_BINARY_DIR}/${name}")
        file(CREATE_LINK "${group}" "${program}" SYMBOLIC)
    endif()
    set_target_properties(${name} PROPERTIES QUILLERY_TEST_PROGRAM "${program}")
    if((ARG_STANDALONE OR ownMain) AND NOT ARG_NO_PDF_MODULE)
        target_link_libraries(${name} PRIVATE pdfModuleImport)
    endif()
    if(ARG_XVFB)
        if(ARG_STANDALONE OR ownMain)
            target_link_libraries(${name} PRIVATE webModuleImport)
        else()
            target_link_libraries(${group} PRIVATE webModuleImport)
        endif()
    endif()
    # No session bus: on a display, a keyring call would start one by itself, with a keyring
    # daemon that outlives the test. The keyring test brings a private session of its own.
    set(noSessionBus "DBUS_SESSION_BUS_ADDRESS=disabled:")
    if(ARG_XVFB)
        # Each test looks for a free display from a number of its own: tests started at the same
        # moment would otherwise both find the first free number, and one of their servers fail.
        get_property(xvfbTests GLOBAL PROPERTY QUILLERY_XVFB_TESTS)
        if(NOT xvfbTests)
            set(xvfbTests 0)
        endif()
        math(EXPR xvfbTests "${xvfbTests} + 1")
        set_property(GLOBAL PROPERTY QUILLERY_XVFB_TESTS ${xvfbTests})
        math(EXPR serverNumber "100 + 20 * ${xvfbTests}")
        add_test(NAME ${name}
            COMMAND xvfb-run -a -n ${serverNumber} -s "-screen 0 1280x800x24" "${program}")
        set(environment "QT_QPA_PLATFORM=xcb;QTWEBENGINE_DISABLE_SANDBOX=1;QUILLERY_DISABLE_BREAKPAD=1;${noSessionBus}")
    else()
        add_test(NAME ${name} COMMAND "${program}")
        set(environment "QT_QPA_PLATFORM=offscreen;QUILLERY_DISABLE_BREAKPAD=1;${noSessionBus}")
    endif()
    set_tests_properties(${name} PROPERTIES
        LABELS "${folder}"
        TIMEOUT ${QUILLERY_TEST_TIMEOUT}
        ENVIRONMENT "${environment}")
    quillery_test_uses_temporary_folder(${name})
endfunction()

# The test keeps its temporary files in the run's temporary folder (tests/CMakeLists.txt), which
# must be empty once every test has ended.
function(quillery_test_uses_temporary_folder name)
    if(QUILLERY_TEST_TEMPORARY_FOLDER)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "TMPDIR=${QUILLERY_TEST_TEMPORARY_FOLDER}")
        set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED temporaryFolder)
    endif()
endfunction()

# The program of a folder's tests; its main is written once the folder's CMakeLists.txt has added
# all its tests.
function(_quillery_add_test_group group)
    set(main "${CMAKE_CURRENT_BINARY_DIR}/${group}_main.cpp")
    add_executable(${group} "${main}")
    target_link_libraries(${group} PRIVATE testCommon pdfModuleImport)
    _quillery_test_program_options(${group})
    set_source_files_properties("${main}" PROPERTIES SKIP_AUTOGEN ON SKIP_PRECOMPILE_HEADERS ON)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _quillery_write_test_group_main [[${group}]] [[${main}]])")
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _quillery_batch_test_group [[${group}]])")
endfunction()

function(_quillery_write_test_group_main group main)
    get_target_property(tests ${group} QUILLERY_TESTS)
    set(text "// Written by quillery_add_test: the main of the folder's tests.\n")
    string(APPEND text "#include <common/TestMain.h>\n\n#include <iterator>\n\n")
    foreach(test IN LISTS tests)
        string(APPEND text "int quilleryTestMain_${test}(int argc, char *argv[]);\n")
    endforeach()
    string(APPEND text "\nint main(int argc, char *argv[])\n{\n")
    string(APPEND text "    static const QuilleryTest::TestEntry tests[] = {\n")
    foreach(test IN LISTS tests)
        string(APPEND text "        {\"${test}\", quilleryTestMain_${test}},\n")
    endforeach()
    string(APPEND text "    };\n")
    string(APPEND text "    return QuilleryTest::runTestGroup(tests, int(std::size(tests)), argc, argv);\n}\n")
    _quillery_write_if_changed("${main}" "${text}")
endfunction()

# The lines of a batch file (in batchDir) that bring in one entry of cmake/testBatches.py: a path,
# or path|names|headers, whose names it shares with the batch are renamed for it alone (after its
# file's name), once the headers it opens with are in.
function(quillery_batch_entry_text entry batchDir outVar)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 path)
    get_filename_component(suffix "${path}" NAME_WE)
    file(RELATIVE_PATH relative "${batchDir}" "${path}")
    set(text "")
    set(names "")
    list(LENGTH entry parts)
    if(parts EQUAL 3)
        list(GET entry 1 names)
        list(GET entry 2 headers)
        string(REPLACE "," ";" names "${names}")
        string(REPLACE "," ";" headers "${headers}")
        foreach(header IN LISTS headers)
            if(header MATCHES "^\"(/.*)\"$")
                file(RELATIVE_PATH header "${batchDir}" "${CMAKE_MATCH_1}")
                set(header "\"${header}\"")
            endif()
            string(APPEND text "#include ${header}\n")
        endforeach()
        foreach(name IN LISTS names)
            string(APPEND text "#define ${name} ${name}_${suffix}\n")
        endforeach()
    endif()
    string(APPEND text "#include \"${relative}\"\n")
    foreach(name IN LISTS names)
        string(APPEND text "#undef ${name}\n")
    endforeach()
    set(${outVar} "${text}" PARENT_SCOPE)
endfunction()

# With QUILLERY_UNITY_BUILD, the folder's test sources are compiled up to
# QUILLERY_TEST_BATCH_SIZE at a time, as one unit a batch: most of a test source's compile time
# goes to reading the headers it includes, which a batch reads once (five tests of ui/library:
# 31 CPU-s alone, 9.5 together; all the tests' objects: 1,620 CPU-s in batches of 8, 1,478 in
# batches of 16). Two sources share a batch only when the names they declare at file scope
# differ, or when those they share are one source's own helpers, which the batch then renames for
# it (cmake/testBatches.py). A source with compile settings of its own, or
# SKIP_UNITY_BUILD_INCLUSION, is compiled alone.
function(_quillery_batch_test_group group)
    if(NOT QUILLERY_UNITY_BUILD)
        return()
    endif()
    get_target_property(tests ${group} QUILLERY_TESTS)
    get_target_property(sourceDir ${group} SOURCE_DIR)
    get_target_property(binaryDir ${group} BINARY_DIR)
    set(candidates "")
    foreach(test IN LISTS tests)
        set(path "${sourceDir}/${test}.cpp")
        get_source_file_property(definitions "${path}" COMPILE_DEFINITIONS)
        get_source_file_property(includes "${path}" INCLUDE_DIRECTORIES)
        get_source_file_property(flags "${path}" COMPILE_FLAGS)
        get_source_file_property(skip "${path}" SKIP_UNITY_BUILD_INCLUSION)
        if(definitions STREQUAL "QUILLERY_TEST_NAME=${test}" AND NOT includes AND NOT flags AND NOT skip)
            list(APPEND candidates "${path}")
        endif()
    endforeach()
    if(NOT candidates)
        return()
    endif()
    execute_process(COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/cmake/testBatches.py"
            --rename ${QUILLERY_TEST_BATCH_SIZE} ${candidates}
        OUTPUT_VARIABLE batches COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" batches "${batches}")
    set(batchDir "${binaryDir}/${group}_batches")
    set(index 0)
    foreach(line IN LISTS batches)
        string(REPLACE " " ";" entries "${line}")
        list(LENGTH entries count)
        if(count LESS 2)
            continue()
        endif()
        set(text "")
        set(first "")
        set(batch "")
        foreach(entry IN LISTS entries)
            string(REGEX REPLACE "\\|.*" "" path "${entry}")
            list(APPEND batch "${path}")
            get_filename_component(test "${path}" NAME_WE)
            if(NOT first)
                set(first "${test}")
            endif()
            string(APPEND text "#undef QUILLERY_TEST_NAME\n#define QUILLERY_TEST_NAME ${test}\n")
            quillery_batch_entry_text("${entry}" "${batchDir}" entryText)
            string(APPEND text "${entryText}")
        endforeach()
        set(file "${batchDir}/batch_${index}.cpp")
        _quillery_write_batch("${file}" "${text}")
        math(EXPR index "${index} + 1")
        # The sources stay in the program, for the code generators and editors, but are compiled
        # only through their batch.
        set_source_files_properties(${batch} PROPERTIES HEADER_FILE_ONLY ON)
        target_sources(${group} PRIVATE "${file}")
        set_source_files_properties("${file}" PROPERTIES SKIP_AUTOGEN ON
            COMPILE_DEFINITIONS "QUILLERY_TEST_NAME=${first}"
            COMPILE_OPTIONS "-include;${PROJECT_SOURCE_DIR}/tests/common/TestGroup.h")
    endforeach()
endfunction()

# What every test program is built with: the tests' paths header seen first, and the test code
# options.
function(_quillery_test_program_options target)
    if(QUILLERY_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM testPch)
        # Most tests include their own moc file, which leaves the file that gathers the others
        # empty; loading the large header into it would cost seconds for nothing.
        set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    else()
        target_compile_options(${target} PRIVATE -include "${PROJECT_SOURCE_DIR}/tests/common/TestPaths.h")
    endif()
    quillery_test_code_options(${target})
endfunction()
