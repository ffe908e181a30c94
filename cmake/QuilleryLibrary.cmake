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
