# The resource compiler writes each file's full path into a comment of the code it generates, so
# that a checkout in another folder compiles a source that differs from the one the shared
# compiler cache holds, in that comment alone. The cache found those sources only by
# preprocessing them, which every compile that misses then pays for too (tools/test.sh runs the
# cache in its depend mode, without the preprocessor). The program below runs rcc and writes those
# paths from the top of the checkout instead.
#
# quillery_use_checkout_relative_rcc(): every target of the project that runs rcc automatically
# runs it through that program. Called once, at the end of the top folder's CMakeLists.txt.
function(quillery_use_checkout_relative_rcc)
    if(NOT TARGET Qt6::rcc)
        return()
    endif()
    _quillery_tool_location(Qt6::rcc rcc)
    if(NOT rcc)
        return()
    endif()

    # The top folder as a sed pattern.
    string(REGEX REPLACE "([][\\\\.*^$|])" "\\\\\\1" top "${PROJECT_SOURCE_DIR}")
    set(program "${CMAKE_BINARY_DIR}/checkout-relative-rcc")
    _quillery_write_if_changed("${program}" "#!/bin/sh
# Written by quillery_use_checkout_relative_rcc (cmake/QuilleryRcc.cmake): runs rcc, and writes
# the paths in the comments of the code it generates from the top of the checkout.
output=
previous=
for arg do
    case \$previous in
        -o|--output) output=\$arg ;;
    esac
    previous=\$arg
done
'${rcc}' \"\$@\" || exit
if [ -n \"\$output\" ] && [ -f \"\$output\" ]; then
    sed -i 's|^\\( *// \\)${top}/|\\1|' \"\$output\"
fi
")
    file(CHMOD "${program}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

    _quillery_targets_in("${PROJECT_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(autorcc ${target} AUTORCC)
        if(autorcc)
            set_target_properties(${target} PROPERTIES AUTORCC_EXECUTABLE "${program}")
        endif()
    endforeach()
endfunction()
