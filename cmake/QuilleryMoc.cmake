# The meta-object compiler reads every header a source includes, the standard library's too,
# although all it looks for there are Qt's macros and classes, which the standard and system
# headers never hold. CMake hands it the compiler's own include folders, and reading those took
# more than half of each run: a test source's from 2.1 to 0.9 CPU-seconds, a header's from 1.6 to
# 0.5, some fifteen CPU-minutes of a cold build. The program below runs moc without those folders;
# the code it writes stays the same, byte for byte, as it still reads our headers and Qt's.
#
# quillery_use_lean_moc(): every target of the project that runs moc automatically runs it through
# that program. Called once, at the end of the top folder's CMakeLists.txt.
function(quillery_use_lean_moc)
    if(NOT TARGET Qt6::moc)
        return()
    endif()
    _quillery_tool_location(Qt6::moc moc)
    if(NOT moc OR NOT CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        return()
    endif()
    # Where Qt's headers sit in one of the compiler's own folders, moc must keep reading them.
    get_target_property(qtFolders Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
    foreach(folder IN LISTS qtFolders)
        if(folder IN_LIST CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
            return()
        endif()
    endforeach()

    set(patterns "")
    foreach(folder IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        list(APPEND patterns "'-I${folder}'")
    endforeach()
    list(JOIN patterns "|" patterns)
    set(program "${CMAKE_BINARY_DIR}/lean-moc")
    _quillery_write_if_changed("${program}" "#!/bin/sh
# Written by quillery_use_lean_moc (cmake/QuilleryMoc.cmake): runs moc without the compiler's own
# include folders.
for arg do
    shift
    case \$arg in
        ${patterns}) continue ;;
    esac
    set -- \"\$@\" \"\$arg\"
done
exec '${moc}' \"\$@\"
")
    file(CHMOD "${program}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

    _quillery_targets_in("${PROJECT_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${program}")
        endif()
    endforeach()
endfunction()

# The targets a folder and the folders below it define.
function(_quillery_targets_in folder output)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS subfolders)
        _quillery_targets_in("${subfolder}" below)
        list(APPEND targets ${below})
    endforeach()
    set(${output} "${targets}" PARENT_SCOPE)
endfunction()
