# zelvan_add_subfolders(): adds every folder beside the calling CMakeLists.txt that has a CMakeLists.txt of
# its own, so a new tool, benchmark or fuzz target needs no edit of its parent.
function(zelvan_add_subfolders)
    file(GLOB folders LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(folder IN LISTS folders)
        if(EXISTS ${folder}/CMakeLists.txt)
            add_subdirectory(${folder})
        endif()
    endforeach()
endfunction()
