# Runs the Linux velmar-sav and the Windows velmar-sav.exe (under Wine) over
# copies of the same saves, command by command, and fails unless both give
# the same exit code, the same stdout (JSON compared as JSON, fields that hold
# paths or times left out), the same stderr once each names its file "FILE"
# (but for the system's reason in a file error), and save files equal byte for byte after every command. The saves lie in a
# folder whose name holds Chinese characters and a space.
#
#   cmake -DLINUX_SAV=... "-DWINDOWS_SAV=emulator;...;velmar-sav.exe"
#         "-DSAVES=a.sav;b.sav" -DOUT=folder -P CrossCompare.cmake

cmake_minimum_required(VERSION 3.25)

set(folderName "存档 甲")
file(REMOVE_RECURSE "${OUT}")
foreach(side linux windows)
    file(MAKE_DIRECTORY "${OUT}/${side}/${folderName}" "${OUT}/${side}/state")
endforeach()
# Wine sees the build machine's / as drive Z:.
function(windows_path out path)
    string(REPLACE "/" "\\" path "Z:${path}")
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Drops the members whose names say they hold a path or a time.
function(strip_json out json)
    string(JSON type TYPE "${json}")
    if(type STREQUAL "OBJECT" OR type STREQUAL "ARRAY")
        string(JSON count LENGTH "${json}")
        math(EXPR last "${count} - 1")
        if(count GREATER 0)
            foreach(i RANGE ${last} 0 -1)
                if(type STREQUAL "OBJECT")
                    string(JSON key MEMBER "${json}" ${i})
                else()
                    set(key ${i})
                endif()
                if(key MATCHES "([Pp]ath|[Tt]ime|[Dd]ate|[Ff]older)$")
                    string(JSON json REMOVE "${json}" "${key}")
                    continue()
                endif()
                string(JSON childType TYPE "${json}" "${key}")
                if(childType STREQUAL "OBJECT" OR childType STREQUAL "ARRAY")
                    string(JSON child GET "${json}" "${key}")
                    strip_json(child "${child}")
                    string(JSON json SET "${json}" "${key}" "${child}")
                endif()
            endforeach()
        endif()
    endif()
    set(${out} "${json}" PARENT_SCOPE)
endfunction()

set(failures 0)
set(runs 0)
set(done 0) # commands that went through, so that agreeing failures prove nothing alone
# One command on both sides; "FILE" in the arguments stands for the save
# named file.
function(compare file)
    set(arguments ${ARGN})
    set(linuxFile "${OUT}/linux/${folderName}/${file}")
    windows_path(windowsFile "${OUT}/windows/${folderName}/${file}")
    list(TRANSFORM arguments REPLACE "^FILE$" "${linuxFile}" OUTPUT_VARIABLE linuxArguments)
    string(REPLACE "\\" "\\\\" windowsReplacement "${windowsFile}") # a replace expression takes \1
    list(TRANSFORM arguments REPLACE "^FILE$" "${windowsReplacement}" OUTPUT_VARIABLE windowsArguments)
    windows_path(windowsState "${OUT}/windows/state")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "XDG_STATE_HOME=${OUT}/linux/state"
                        "XDG_DATA_HOME=${OUT}/linux/data" ${LINUX_SAV} ${linuxArguments}
                    RESULT_VARIABLE linuxCode OUTPUT_VARIABLE linuxOut ERROR_VARIABLE linuxErr)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "XDG_STATE_HOME=${windowsState}"
                        "XDG_DATA_HOME=${windowsState}/../data" ${WINDOWS_SAV} ${windowsArguments}
                    RESULT_VARIABLE windowsCode OUTPUT_VARIABLE windowsOut ERROR_VARIABLE windowsErr)
    string(REPLACE "${linuxFile}" "FILE" linuxErr "${linuxErr}")
    string(REPLACE "${windowsFile}" "FILE" windowsErr "${windowsErr}")

    set(problems "")
    if(NOT linuxCode STREQUAL windowsCode)
        string(APPEND problems "  exit codes: Linux ${linuxCode}, Windows ${windowsCode}\n")
    endif()
    if(linuxOut MATCHES "^[[{]" AND windowsOut MATCHES "^[[{]")
        strip_json(linuxJson "${linuxOut}")
        strip_json(windowsJson "${windowsOut}")
        string(JSON same EQUAL "${linuxJson}" "${windowsJson}")
    elseif(arguments MATCHES "^demo")
        set(same ON) # names the path it wrote
    else()
        string(COMPARE EQUAL "${linuxOut}" "${windowsOut}" same)
    endif()
    if(NOT same)
        string(APPEND problems "  stdout differs:\n--- Linux\n${linuxOut}\n--- Windows\n${windowsOut}\n")
    endif()
    # A file error ends with the system's own reason, which each system words
    # its own way.
    if(NOT linuxErr STREQUAL windowsErr AND NOT linuxCode EQUAL 3)
        string(APPEND problems "  stderr differs:\n--- Linux\n${linuxErr}--- Windows\n${windowsErr}")
    endif()
    set(differ 0)
    if(EXISTS "${linuxFile}" OR EXISTS "${OUT}/windows/${folderName}/${file}")
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${linuxFile}" "${OUT}/windows/${folderName}/${file}"
                        RESULT_VARIABLE differ)
    endif()
    if(NOT differ EQUAL 0)
        string(APPEND problems "  the files differ after the command\n")
    endif()
    math(EXPR runs "${runs} + 1")
    set(runs ${runs} PARENT_SCOPE)
    if(linuxCode EQUAL 0)
        math(EXPR done "${done} + 1")
        set(done ${done} PARENT_SCOPE)
    endif()
    if(problems)
        message(SEND_ERROR "${file}: ${arguments}\n${problems}")
        math(EXPR failures "${failures} + 1")
        set(failures ${failures} PARENT_SCOPE)
    endif()
endfunction()

# The demo save, made by each program.
set(demo "曹操 的存档.sav")
compare("${demo}" demo FILE)
compare("${demo}" demo FILE) # never overwrites

set(files "${demo}")
foreach(save IN LISTS SAVES)
    get_filename_component(name "${save}" NAME)
    set(name "刘备 ${name}")
    file(COPY_FILE "${save}" "${OUT}/linux/${folderName}/${name}")
    file(COPY_FILE "${save}" "${OUT}/windows/${folderName}/${name}")
    list(APPEND files "${name}")
endforeach()

foreach(file IN LISTS files)
    compare("${file}" info FILE --json)
    compare("${file}" info FILE)
    compare("${file}" generals FILE --json)
    compare("${file}" generals FILE)
    compare("${file}" rulers FILE --json)
    compare("${file}" general FILE 1 --json)
    compare("${file}" general FILE 3 --set level=9 --set tactics=11,12,0,81 --set force=-1 --set heldItem=268 --json)
    compare("${file}" general FILE 5 --city 7 --ruler 1 --json)
    compare("${file}" general FILE 4 --city 47)
    compare("${file}" general FILE 0)
    compare("${file}" general FILE 1 --set nosuch=1)
    compare("${file}" city FILE 6 --json)
    compare("${file}" city FILE 9 --set money=-2147483648 --set reserve=-5 --set defense=70000 --json)
    compare("${file}" city FILE 48)
    compare("${file}" fill-stock FILE)
    compare("${file}" generals FILE --full --json)
    compare("${file}" generals FILE --full)
    compare("${file}" generals FILE --ruler 0 --city none)
    compare("${file}" general FILE 2 --set heldItem=赤兔马 --set tactics=火箭,地雷,0,0 --set troopTypes=朴刀,弓箭 --city 洛阳)
    compare("${file}" generals FILE --ruler 1 --set force=100 --dry-run)
    compare("${file}" generals FILE --city 10 --set level=7 --move-to-city 许昌)
    compare("${file}" generals FILE --set level=3 --give-ruler 0)
    compare("${file}" general FILE 刘被)
endforeach()
foreach(table cities items tactics troop-types formations generals)
    compare("${demo}" tables ${table} --json)
endforeach()
compare("${demo}" tables tactics)
compare("${demo}" generls FILE)
compare("${demo}" recover)
compare("缺 二.sav" info FILE) # a file error

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} of ${runs} commands differ between Linux and Windows")
endif()
list(LENGTH files saves)
if(done LESS 50)
    message(FATAL_ERROR "only ${done} of ${runs} commands went through on Linux")
endif()
message(STATUS "Linux and Windows agree on all ${runs} commands (${done} went through) over ${saves} saves")
