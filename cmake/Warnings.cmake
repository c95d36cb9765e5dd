# Warnings for every target; VELMAR_WERROR makes them errors (the test
# command turns it on for each of its builds).
add_compile_options(-Wall -Wextra -Wpedantic)
if(VELMAR_WERROR)
    add_compile_options(-Werror)
endif()

# velmar_strict_warnings(TARGET...): shadowed names and implicit conversions
# that may change a value or its sign, for the targets whose code holds them.
# Targets not built in this configuration are passed over.
function(velmar_strict_warnings)
    foreach(target ${ARGN})
        if(TARGET ${target})
            target_compile_options(${target} PRIVATE -Wshadow -Wconversion -Wsign-conversion)
        endif()
    endforeach()
endfunction()
