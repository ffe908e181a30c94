# quillery_include_root(target PREFIX path): the target's dependents, and the target itself, see
# its folder as <path/...> and nothing else of the source tree. Each target gets a folder of its
# own in the build tree holding one link, path -> the target's source folder.
function(quillery_include_root target)
    cmake_parse_arguments(ARG "" "PREFIX" "" ${ARGN})
    set(root "${CMAKE_BINARY_DIR}/include/${target}")
    get_filename_component(parent "${root}/${ARG_PREFIX}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${ARG_PREFIX}" SYMBOLIC)
    target_include_directories(${target} PUBLIC "${root}")
endfunction()

# quillery_library(target PREFIX path): a library of src/, in the layer order in which the
# libraries are added (src/CMakeLists.txt). The layering check (tests/layers) reads that order.
function(quillery_library target)
    cmake_parse_arguments(ARG "" "PREFIX" "" ${ARGN})
    quillery_include_root(${target} PREFIX "${ARG_PREFIX}")
    set_property(GLOBAL APPEND PROPERTY QUILLERY_LIBRARIES "${target}")
    set_target_properties(${target} PROPERTIES
        QUILLERY_INCLUDE_PREFIX "${ARG_PREFIX}"
        QUILLERY_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    quillery_unity_build(${target})
endfunction()

# quillery_unity_build(target): with QUILLERY_UNITY_BUILD, the library compiles its sources 16 at
# a time, as one translation unit a batch. Most of a source's compile time goes to reading the
# Qt headers, which a batch reads once: the data library takes 40 % of its CPU time this way.
# Names at file scope (anonymous namespaces, static functions) must then differ between the
# library's sources, or a source is kept out of the batches (SKIP_UNITY_BUILD_INCLUSION). A
# library whose sources declare many of the same names sets QUILLERY_UNITY_BUILD_NAMES_APART: its
# batches then take only sources whose names differ, as a folder's tests are batched.
#
# The batch files are written here rather than by CMake's own UNITY_BUILD, whose files include
# each source by its absolute path: a batch's text would then differ in every checkout, and the
# shared compiler cache could serve none of them to a fresh clone. Ours include each source by
# its path from the batch file, the same in every checkout whose build folder sits at the same
# place in it. They are written once the folder's CMakeLists.txt has added all its sources.
function(quillery_unity_build target)
    if(QUILLERY_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES QUILLERY_UNITY_BUILD ON)
        cmake_language(EVAL CODE "cmake_language(DEFER CALL quillery_write_unity_batches [[${target}]])")
    endif()
endfunction()

function(quillery_write_unity_batches target)
    get_target_property(enabled ${target} QUILLERY_UNITY_BUILD)
    if(NOT enabled)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(sourceDir ${target} SOURCE_DIR)
    get_target_property(binaryDir ${target} BINARY_DIR)
    set(batchDir "${binaryDir}/${target}_batches")
    set(candidates "")
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${sourceDir}" NORMALIZE OUTPUT_VARIABLE path)
        get_source_file_property(skip "${path}" SKIP_UNITY_BUILD_INCLUSION)
        get_source_file_property(generated "${path}" GENERATED)
        # A source written at build time joins a batch only when its target marks it so: it must
        # be written before the target compiles anything, and declare no name another does.
        get_source_file_property(generatedForBatch "${path}" QUILLERY_UNITY_GENERATED)
        if(skip OR (generated OR NOT EXISTS "${path}") AND NOT generatedForBatch)
            continue()
        endif()
        # A source compiled with flags of its own is compiled on its own.
        set(ownFlags FALSE)
        foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
            get_source_file_property(value "${path}" ${property})
            if(value)
                set(ownFlags TRUE)
            endif()
        endforeach()
        if(NOT ownFlags)
            list(APPEND candidates "${path}")
        endif()
    endforeach()
    if(NOT candidates)
        return()
    endif()

    # One batch a line, its sources separated by spaces: in the order of the sources, or, for a
    # library whose sources declare the same names at file scope, as the tests' batches are made
    # (cmake/testBatches.py), so that no two sources sharing a batch declare the same name.
    get_target_property(apart ${target} QUILLERY_UNITY_BUILD_NAMES_APART)
    if(apart)
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
            "${PROJECT_SOURCE_DIR}/cmake/testBatches.py")
        execute_process(COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/cmake/testBatches.py" 16 ${candidates}
            OUTPUT_VARIABLE batches COMMAND_ERROR_IS_FATAL ANY)
        string(STRIP "${batches}" batches)
        string(REPLACE "\n" ";" batches "${batches}")
    else()
        set(batches "")
        set(batch "")
        foreach(path IN LISTS candidates)
            list(APPEND batch "${path}")
            list(LENGTH batch count)
            if(count EQUAL 16)
                list(JOIN batch " " line)
                list(APPEND batches "${line}")
                set(batch "")
            endif()
        endforeach()
        if(batch)
            list(JOIN batch " " line)
            list(APPEND batches "${line}")
        endif()
    endif()

    set(batched "")
    set(batchFiles "")
    set(texts "")
    foreach(line IN LISTS batches)
        string(REPLACE " " ";" batch "${line}")
        list(LENGTH batch count)
        # A source that shares its batch with no other is compiled as it stands.
        if(apart AND count LESS 2)
            continue()
        endif()
        set(text "")
        foreach(path IN LISTS batch)
            file(RELATIVE_PATH relative "${batchDir}" "${path}")
            string(APPEND text "#include \"${relative}\"\n")
        endforeach()
        list(APPEND texts "${text}")
        list(APPEND batched ${batch})
    endforeach()
    # The code the meta-object compiler writes for the library's headers is gathered into one file
    # of its own, which read most of the headers the batches read once more: the last batch
    # compiles it instead (the data library's in 23 CPU-seconds alone, 18 more in a batch).
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc AND texts)
        get_target_property(autogenDir ${target} AUTOGEN_BUILD_DIR)
        if(NOT autogenDir)
            set(autogenDir "${binaryDir}/${target}_autogen")
        endif()
        set(mocs "${autogenDir}/mocs_compilation.cpp")
        file(RELATIVE_PATH relative "${batchDir}" "${mocs}")
        list(POP_BACK texts text)
        list(APPEND texts "${text}#include \"${relative}\"\n")
        set_source_files_properties("${mocs}" PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    set(index 0)
    foreach(text IN LISTS texts)
        _quillery_write_batch("${batchDir}/batch_${index}.cpp" "${text}")
        list(APPEND batchFiles "${batchDir}/batch_${index}.cpp")
        math(EXPR index "${index} + 1")
    endforeach()
    if(batched)
        # The sources stay in the target, for the code generators and editors, but are compiled
        # only through their batch.
        set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
        target_sources(${target} PRIVATE ${batchFiles})
        set_source_files_properties(${batchFiles} PROPERTIES SKIP_AUTOGEN ON)
    endif()
endfunction()

# Writes a generated file only when its text changes, so that a new configuration rebuilds
# nothing.
# _quillery_tool_location(target variable): the file of an imported Qt tool (moc, rcc), whichever
# configuration its package recorded it under; empty when there is none.
function(_quillery_tool_location target variable)
    get_target_property(location ${target} IMPORTED_LOCATION)
    if(NOT location)
        foreach(config RELEASE RELWITHDEBINFO NONE DEBUG)
            get_target_property(location ${target} IMPORTED_LOCATION_${config})
            if(location)
                break()
            endif()
        endforeach()
    endif()
    if(NOT location)
        set(location "")
    endif()
    set(${variable} "${location}" PARENT_SCOPE)
endfunction()

function(_quillery_write_if_changed file text)
    if(EXISTS "${file}")
        file(READ "${file}" old)
        if(old STREQUAL text)
            return()
        endif()
    endif()
    file(WRITE "${file}" "${text}")
endfunction()

function(_quillery_write_batch file text)
    _quillery_write_if_changed("${file}"
        "// Written by quillery_unity_build: the sources compiled as one unit.\n${text}")
endfunction()

# Writes the libraries in layer order, one a line: name, include prefix, source folder and the
# targets it links directly, separated by "|".
function(quillery_write_layers file)
    get_property(libraries GLOBAL PROPERTY QUILLERY_LIBRARIES)
    set(text "")
    foreach(library IN LISTS libraries)
        get_target_property(prefix ${library} QUILLERY_INCLUDE_PREFIX)
        get_target_property(folder ${library} QUILLERY_SOURCE_DIR)
        get_target_property(links ${library} LINK_LIBRARIES)
        if(NOT links)
            set(links "")
        endif()
        string(APPEND text "${library}|${prefix}|${folder}|${links}\n")
    endforeach()
    file(WRITE "${file}" "${text}")
endfunction()

# quillery_test_code_options(target [OPTIMISED]): test code is compiled without optimisation or
# debug information, and test and benchmark programs are linked without it, unless
# QUILLERY_TEST_DEBUG_INFO asks to keep it (compressed, which keeps a build folder a third of its
# size); the program itself always keeps it. Every test links the whole program statically, and
# most of a link's work is its debug information. A test's own code runs little and calls the
# program's optimised code for the rest: -O0 compiles a batch of tests in a quarter less time
# than -O1, and -O1 in a third less than -O2. Benchmarks (OPTIMISED) keep -O2 for their own code
# and their symbols for profilers, and are compiled without the debug information their link
# would drop.
function(quillery_test_code_options target)
    cmake_parse_arguments(ARG "OPTIMISED" "" "" ${ARGN})
    if(QUILLERY_TEST_DEBUG_INFO)
        target_link_options(${target} PRIVATE -Wl,--compress-debug-sections=zlib)
        return()
    endif()
    # After the build type's -O2 -g on the command line, so these win.
    if(ARG_OPTIMISED)
        target_compile_options(${target} PRIVATE -g0)
    else()
        target_compile_options(${target} PRIVATE -O0 -g0)
    endif()
    # mold's --strip-debug also drops the symbol table: a benchmark keeps its link whole, so that
    # a profiler names its functions.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT ARG_OPTIMISED)
        target_link_options(${target} PRIVATE -Wl,--strip-debug)
    endif()
endfunction()
