# velmar_include_root(TARGET PUBLIC|PRIVATE FOLDER...): TARGET includes its
# headers as "FOLDER/Name.h" from a folder under the build tree that holds
# links to just these source folders. A library thus sees its own folders and
# those of the libraries it links, never the rest of src/: the save model
# cannot include the window's headers.
function(velmar_include_root target scope)
    set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
    file(MAKE_DIRECTORY ${root})
    foreach(folder ${ARGN})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${scope} ${root})
endfunction()
