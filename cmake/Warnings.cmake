# Warnings for every target of ours, by one rule: shadowed names and implicit
# conversions that may change a value or its sign too. The libraries we
# include (Qt, CLI11, JSON, GoogleTest) come in as system headers, which
# the compiler does not warn about. VELMAR_WERROR makes warnings errors (the
# test command turns it on for each of its builds).
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
if(VELMAR_WERROR)
    add_compile_options(-Werror)
endif()
