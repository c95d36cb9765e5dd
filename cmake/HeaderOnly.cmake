# velmar_header_library(TARGET FOLDER HEADER): an interface library for a
# header-only library that Debian installs as /usr/include/FOLDER. Only that
# folder is exposed, through a link under the build tree, never the rest of
# /usr/include: a cross-build must not see the build machine's own headers.
function(velmar_header_library target folder header)
    find_path(${target}_ROOT ${folder}/${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ${target}_ROOT)
        message(FATAL_ERROR "${folder}/${header} not found in /usr/include (tools/install-deps installs it)")
    endif()
    set(root ${CMAKE_BINARY_DIR}/headers/${target})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${${target}_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
    add_library(${target} INTERFACE)
    target_include_directories(${target} SYSTEM INTERFACE ${root})
endfunction()
