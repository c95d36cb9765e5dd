# On Windows, every executable of the build keeps its debug sections in a
# file of its own beside it (NAME.exe.debug, named by the program's
# .gnu_debuglink), not in its image: the loader maps a program's whole
# image, debug sections included, so that a program built with them would
# start, and be measured, heavier than the one the zip ships. A debugger
# finds the sections through the link. Part of the link rule, so that every
# executable made from here on gets it.
if(WIN32 AND CMAKE_OBJCOPY)
    string(APPEND CMAKE_CXX_LINK_EXECUTABLE
        " && ${CMAKE_OBJCOPY} --only-keep-debug <TARGET> <TARGET>.debug"
        " && ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=<TARGET>.debug <TARGET>")
endif()
