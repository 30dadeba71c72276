# Run by ctest through the include file hs_add_qtest_functions writes: adds one test per function
# of the binary HS_QTEST_BINARY. The list is read again whenever the binary is newer than it.
# ctest knows no CMAKE_COMMAND: HS_QTEST_CMAKE is the cmake that configured the tree, whose
# "-E env" sets the binary's environment and no other test's.

if(NOT EXISTS "${HS_QTEST_BINARY}")
    # Not built: a test that fails, naming it, rather than no test at all.
    add_test("${HS_QTEST_NAME}_NOT_BUILT" "${HS_QTEST_NAME}_NOT_BUILT")
    return()
endif()

if(NOT EXISTS "${HS_QTEST_LIST}" OR "${HS_QTEST_BINARY}" IS_NEWER_THAN "${HS_QTEST_LIST}")
    execute_process(
        COMMAND "${HS_QTEST_CMAKE}" -E env QT_QPA_PLATFORM=offscreen "${HS_QTEST_BINARY}" -functions
        OUTPUT_VARIABLE listed
        ERROR_VARIABLE errors
        RESULT_VARIABLE result
        TIMEOUT 120)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${HS_QTEST_BINARY} -functions failed (${result}):\n${errors}")
    endif()
    file(WRITE "${HS_QTEST_LIST}" "${listed}")
endif()

# One "name()" a line; anything else the binary prints is no function.
file(STRINGS "${HS_QTEST_LIST}" functions REGEX "^[A-Za-z_][A-Za-z0-9_]*\\(\\)$")
if(NOT functions)
    message(FATAL_ERROR "${HS_QTEST_BINARY} lists no test function")
endif()
foreach(function IN LISTS functions)
    string(REGEX REPLACE "\\(\\)$" "" function "${function}")
    add_test("${HS_QTEST_NAME}_${function}" "${HS_QTEST_BINARY}" "${function}")
    set_tests_properties("${HS_QTEST_NAME}_${function}" PROPERTIES
        LABELS "${HS_QTEST_LABELS}"
        TIMEOUT "${HS_QTEST_TIMEOUT}"
        ENVIRONMENT "${HS_QTEST_ENVIRONMENT}")
endforeach()
