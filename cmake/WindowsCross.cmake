# The cross build for Windows (see toolchains/mingw-w64-x86_64.cmake): what Debian ships only for the build
# machine is provided here for the Windows target, and the test programs run under Wine.
#   nlohmann_json::nlohmann_json  the host's header-only library, copied into the build so that the host's
#                                 /usr/include (glibc's headers) never reaches the Windows compiler
#   GTest::gtest, gtest_main, gmock  built for Windows from the sources of Debian's googletest package
#   CMAKE_CROSSCOMPILING_EMULATOR    run_under_wine.sh: ctest and test discovery run the .exe under wine64

find_path(ZELVAN_HOST_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${ZELVAN_HOST_NLOHMANN_INCLUDE}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/host-headers)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/host-headers)

if(ZELVAN_BUILD_TESTS)
    set(ZELVAN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest)")
    if(NOT EXISTS ${ZELVAN_GOOGLETEST_SOURCE}/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest sources not found in ${ZELVAN_GOOGLETEST_SOURCE} (package googletest)")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    # Its own CMake files name the targets GTest::gtest, GTest::gtest_main and GTest::gmock.
    add_subdirectory(${ZELVAN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

    find_program(ZELVAN_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    find_program(ZELVAN_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH
                 REQUIRED)
    set(ZELVAN_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/run_under_wine.sh.in ${CMAKE_BINARY_DIR}/run_under_wine.sh @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                   WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/run_under_wine.sh)
    # Making the prefix takes long enough to overrun a test discovery's time limit; it is done here instead.
    execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit OUTPUT_QUIET ERROR_QUIET)
endif()
