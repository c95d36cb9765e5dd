# The editor's command line as a player runs it, with no window system:
# --help and --version on the standard output with status 0; a mistake on
# the standard error with status 1, the mistake first, then the same usage
# as --help's.
function(run_editor)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
        ${EDITOR} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
    set(status "${status}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

run_editor(--help)
set(usage "${out}")
if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT usage MATCHES "^Usage: velmar-editor \\[OPTIONS\\] \\[FILE\\]\n")
    message(FATAL_ERROR "--help: status ${status}, output \"${out}\", error \"${err}\"")
endif()

run_editor(--version)
if(NOT "${status}|${out}|${err}" STREQUAL "0|velmar-editor ${VERSION}\n|")
    message(SEND_ERROR "--version: status ${status}, output \"${out}\", error \"${err}\"")
endif()

foreach(case "--bogus|unknown option '--bogus'" "a.sav;b.sav|one save file at most, not 2"
        "-platform;offscreen;--help;--bogus|unknown option '--bogus'")
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts -1 mistake)
    list(REMOVE_AT parts -1)
    run_editor(${parts})
    if(NOT "${status}|${out}" STREQUAL "1|" OR NOT err STREQUAL "velmar-editor: ${mistake}\n${usage}")
        message(SEND_ERROR "${parts}: status ${status}, output \"${out}\", error \"${err}\"")
    endif()
endforeach()
