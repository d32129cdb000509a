# The warning set for our own code; errors in CI builds.
if(MSVC)
    set(zelvan_warning_options /W4 $<$<BOOL:${ZELVAN_WERROR}>:/WX>)
else()
    set(zelvan_warning_options -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
        $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> $<$<CXX_COMPILER_ID:Clang>:-Wshadow-uncaptured-local>
        $<$<BOOL:${ZELVAN_WERROR}>:-Werror>)
endif()

# zelvan_warnings(target): every source of the target.
function(zelvan_warnings target)
    target_compile_options(${target} PRIVATE ${zelvan_warning_options})
endfunction()

# zelvan_source_warnings(file...): only these sources, in a target that also compiles generated code.
function(zelvan_source_warnings)
    set_property(SOURCE ${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} APPEND PROPERTY COMPILE_OPTIONS
        ${zelvan_warning_options})
endfunction()
