# Writes the name order afresh with TOOL into OUT and compares it with the
# COMMITTED file byte for byte.
execute_process(COMMAND ${TOOL} ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${COMMITTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${COMMITTED} is not what the reference tables give today (see ${OUT}). "
        "Regenerate it with: ${TOOL} ${COMMITTED}")
endif()
