# cmake -DFOLDER=path -DMODE=prepare|check -P TestTemporaryFolder.cmake
# prepare: empties the folder that every test's temporary files go to (the tests' TMPDIR).
# check: fails, naming what it holds, when a test left anything there.
if(MODE STREQUAL "prepare")
    file(REMOVE_RECURSE "${FOLDER}")
    file(MAKE_DIRECTORY "${FOLDER}")
elseif(MODE STREQUAL "check")
    file(GLOB left LIST_DIRECTORIES true RELATIVE "${FOLDER}" "${FOLDER}/*" "${FOLDER}/.*")
    if(left)
        list(JOIN left "\n  " names)
        message(FATAL_ERROR "The tests left these in their temporary folder ${FOLDER}:\n  ${names}")
    endif()
    message(STATUS "The tests left nothing in ${FOLDER}")
else()
    message(FATAL_ERROR "MODE must be prepare or check")
endif()
