# zelvan_warnings(target): the warning set for our own code; errors in CI builds.
function(zelvan_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${ZELVAN_WERROR}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
            $<$<BOOL:${ZELVAN_WERROR}>:-Werror>)
    endif()
endfunction()
