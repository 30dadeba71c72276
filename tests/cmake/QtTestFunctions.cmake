# Each function of a Qt Test binary as a ctest test of its own, as gtest_discover_tests does for
# GoogleTest: the functions are read from the binary itself (its -functions list) when ctest
# runs, after the build, so a function added to the test class runs without a change here.
#
#   hs_add_qtest_functions(<target> LABELS <labels> TIMEOUT <seconds> ENVIRONMENT <NAME=value>...)
#
# Each test is named <target>_<function>, runs "<binary> <function>" and takes the properties given.
set(HS_QTEST_DISCOVER_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/QtTestDiscover.cmake")

function(hs_add_qtest_functions target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "LABELS;ENVIRONMENT")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_functions_include.cmake")
    # Bracket arguments keep the semicolons of the environment's list as they are.
    file(GENERATE OUTPUT "${include_file}" CONTENT
"set(HS_QTEST_NAME [==[${target}]==])
set(HS_QTEST_BINARY [==[$<TARGET_FILE:${target}>]==])
set(HS_QTEST_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_functions.txt]==])
set(HS_QTEST_LABELS [==[${arg_LABELS}]==])
set(HS_QTEST_TIMEOUT [==[${arg_TIMEOUT}]==])
set(HS_QTEST_ENVIRONMENT [==[${arg_ENVIRONMENT}]==])
set(HS_QTEST_CMAKE [==[${CMAKE_COMMAND}]==])
include([==[${HS_QTEST_DISCOVER_SCRIPT}]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
