# Runs one bench with --smoke: it must end with status 0 and print at least one table
# ("== Title ==" followed by "| ... |" rows). Times are never checked.
execute_process(COMMAND ${BENCH} --smoke RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${BENCH} --smoke ended with ${status}\n${err}")
endif()
if(NOT out MATCHES "\n== [^\n]+ ==\n" OR NOT out MATCHES "\n\\|[^\n]+\\|\n")
    message(FATAL_ERROR "${BENCH} --smoke printed no table\n${err}")
endif()
