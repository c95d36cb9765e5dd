# Writes the icon file afresh with TOOL from IMAGE into OUT and compares it
# with the COMMITTED one byte for byte.
execute_process(COMMAND ${TOOL} ${IMAGE} ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${COMMITTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${COMMITTED} is not what ${IMAGE} gives today (see ${OUT}). "
        "Regenerate it with: ${TOOL} ${IMAGE} ${COMMITTED}")
endif()
