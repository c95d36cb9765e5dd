# Run as a script: cmake -DOBJDUMP=... -DPROGRAM=file.exe -P ShippedImage.cmake
# Checks that a Windows program is built as it ships: no debug sections in
# its image (they are in PROGRAM.debug beside it, named by its debug link),
# its sections on pages of the file, so that the loader maps them rather than
# reading them whole, and none of the libraries that bring the printing
# system into every start (the common dialogs' library is loaded when its
# dialog is asked for).
execute_process(COMMAND ${OBJDUMP} -h ${PROGRAM} OUTPUT_VARIABLE sections RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} -h ${PROGRAM} failed")
endif()
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed")
endif()
if(sections MATCHES "[ \t]\\.debug_")
    message(FATAL_ERROR "${PROGRAM} carries debug sections in its image")
endif()
if(NOT sections MATCHES "\\.gnu_debuglink" OR NOT EXISTS ${PROGRAM}.debug)
    message(FATAL_ERROR "${PROGRAM} has no debug file beside it named by its debug link")
endif()
if(NOT headers MATCHES "FileAlignment[ \t]+0*1000\n")
    message(FATAL_ERROR "${PROGRAM}'s sections are not aligned to pages of the file")
endif()
string(TOLOWER "${headers}" imports)
foreach(library comdlg32.dll winspool.drv)
    if(imports MATCHES "dll name: ${library}")
        message(FATAL_ERROR "${PROGRAM} loads ${library} at start")
    endif()
endforeach()
