# TessivalReplayCheck.cmake: one replay check, run as a test with cmake -P.
#
# Plays REPLAY headless in the tessival host HOST with the game module in MODULE_DIR first in
# the loader's search, and compares every tick's frame hash with HASHES (--expect-hashes).
# The game runs with a home, data and settings folder of its own under WORK_DIR, emptied
# first, so that nothing a game saved in an earlier run (a best score, say) changes what it
# draws. Fails with the host's own lines (the first tick that differs) and its status.
foreach(var HOST MODULE_DIR REPLAY HASHES WORK_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "TessivalReplayCheck.cmake needs -D${var}=...")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/home" "${WORK_DIR}/data" "${WORK_DIR}/config")
set(ENV{HOME} "${WORK_DIR}/home")
set(ENV{XDG_DATA_HOME} "${WORK_DIR}/data")
set(ENV{XDG_CONFIG_HOME} "${WORK_DIR}/config")
set(ENV{LD_LIBRARY_PATH} "${MODULE_DIR}")
execute_process(COMMAND "${HOST}" --headless --replay "${REPLAY}" --expect-hashes "${HASHES}"
                WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the replay of ${REPLAY} did not give the hashes of ${HASHES} (status ${status})")
endif()
