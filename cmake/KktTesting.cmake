# SPDX-License-Identifier: GPL-3.0-or-later
# kkt_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>])
# Builds one Qt Test executable and registers it with CTest. GUI tests run on the
# offscreen platform; every test finds kktsim and the other tools in the bin folder.
# The per-user data (the registers' snapshots) goes into the build folder, one
# folder a test, never into the home of whoever runs the tests.
function(kkt_add_test)
    cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    # A test's few files share names in their anonymous namespaces, so they are
    # never merged into one unit.
    set_target_properties(${ARG_NAME} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        UNITY_BUILD OFF)
    target_link_libraries(${ARG_NAME} PRIVATE Qt6::Test ${ARG_LIBS})
    target_compile_definitions(${ARG_NAME} PRIVATE
        KKT_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
        KKT_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set_tests_properties(${ARG_NAME} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/tests/data-home/${ARG_NAME}")
endfunction()
