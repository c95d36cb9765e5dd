# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix threads),
# statically linked, the test programs run under Wine:
#   cmake -S . -B build/windows -G Ninja --toolchain cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No mingw runtime DLLs to carry around: one .exe runs anywhere. Each
# section starts on a page of the file, as on a page of memory, so that the
# loader maps it from the file and reads only the pages a run touches; a
# section at the linker's default 512-byte alignment is read whole into
# memory at start (Wine does so), the code nothing calls included.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--file-alignment,4096")

# Debian's wine64 keeps its loader outside PATH. The prefix is the build
# tree's own, made on first use, so that no test touches a user's Wine.
# Wine turns the Unix arguments into UTF-16 by the locale's character set:
# a UTF-8 one, so that Chinese paths arrive whole.
find_program(VELMAR_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VELMAR_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        /usr/bin/env LC_ALL=C.UTF-8 WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all ${VELMAR_WINE64})
endif()
