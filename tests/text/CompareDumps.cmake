# Runs the Linux and the Windows gbk_text_dump and fails, showing the lines
# that differ, unless they print the same bytes.
execute_process(COMMAND ${LINUX_DUMP} OUTPUT_FILE ${OUT}/linux.txt RESULT_VARIABLE linuxResult)
execute_process(COMMAND ${WINDOWS_DUMP} OUTPUT_FILE ${OUT}/windows.txt RESULT_VARIABLE windowsResult)
if(NOT linuxResult EQUAL 0 OR NOT windowsResult EQUAL 0)
    message(FATAL_ERROR "a dump failed: Linux ${linuxResult}, Windows ${windowsResult}")
endif()
execute_process(COMMAND diff ${OUT}/linux.txt ${OUT}/windows.txt OUTPUT_VARIABLE differences RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    string(SUBSTRING "${differences}" 0 4000 shown)
    message(FATAL_ERROR "the Linux (<) and Windows (>) text layers differ:\n${shown}")
endif()
file(SIZE ${OUT}/linux.txt size)
message(STATUS "both layers agree (${size} bytes of output)")
