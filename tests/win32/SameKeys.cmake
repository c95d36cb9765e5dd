# Plays the same keys on the Linux window (Qt, headless) and on the Windows
# window (under Wine), each over its own copy of the same save, and fails
# unless both leave the file byte for byte the same and changed.
#
#   cmake -DLINUX_PLAYER=... "-DWINDOWS_PLAYER=emulator;...;player.exe"
#         -DSAVE=game.sav -DOUT=folder -P SameKeys.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${OUT}")
foreach(side linux windows)
    file(MAKE_DIRECTORY "${OUT}/${side}/home")
    file(COPY_FILE "${SAVE}" "${OUT}/${side}/game.sav")
endforeach()

set(home "${OUT}/linux/home")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "HOME=${home}" "XDG_STATE_HOME=${home}/state"
        "XDG_DATA_HOME=${home}/data" "XDG_RUNTIME_DIR=${home}/run" "${LINUX_PLAYER}" "${OUT}/linux/game.sav"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 120)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the Linux window did not play the keys (${status}):\n${output}")
endif()

# Wine sees the build machine's / as drive Z:.
string(REPLACE "/" "\\" windowsSave "Z:${OUT}/windows/game.sav")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "VELMAR_PLAYER_SAVE=${windowsSave}" ${WINDOWS_PLAYER}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 120)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the Windows window did not play the keys (${status}):\n${output}")
endif()

file(SHA256 "${SAVE}" before)
file(SHA256 "${OUT}/linux/game.sav" linux)
file(SHA256 "${OUT}/windows/game.sav" windows)
if(linux STREQUAL before)
    message(FATAL_ERROR "the keys changed nothing in the save")
endif()
if(NOT linux STREQUAL windows)
    file(SIZE "${OUT}/linux/game.sav" linuxSize)
    file(SIZE "${OUT}/windows/game.sav" windowsSize)
    message(FATAL_ERROR "the two windows left different files (Linux ${linuxSize} bytes ${linux}, "
                        "Windows ${windowsSize} bytes ${windows}): compare ${OUT}/linux/game.sav and "
                        "${OUT}/windows/game.sav")
endif()
message(STATUS "both windows left the same file: ${linux}")
