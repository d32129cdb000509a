# zelvan_warnings(target): the warning set for our own code; errors in CI builds.
function(zelvan_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${ZELVAN_WERROR}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
            $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> $<$<CXX_COMPILER_ID:Clang>:-Wshadow-uncaptured-local>
            $<$<BOOL:${ZELVAN_WERROR}>:-Werror>)
    endif()
endfunction()
