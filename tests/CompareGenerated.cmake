# Writes a committed source afresh with TOOL (given INPUT, when it takes one)
# into OUT and compares it with the COMMITTED file byte for byte.
execute_process(COMMAND ${TOOL} ${INPUT} ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${COMMITTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${COMMITTED} is not what its tool writes today (see ${OUT}). "
        "Regenerate it with: ${TOOL} ${INPUT} ${COMMITTED}")
endif()
