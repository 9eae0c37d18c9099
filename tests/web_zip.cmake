# Makes the site's ZIP as a user downloads it and unpacks it beside:
#   cmake -DBUILD=dir -DCPACK=cpack -DNAME=konzol-1.0.0-web -P web_zip.cmake
set(shipped ${BUILD}/shipped)
file(REMOVE_RECURSE ${shipped})
execute_process(COMMAND ${CPACK} -G ZIP --config ${BUILD}/CPackConfig.cmake -B ${shipped}
                INPUT_FILE /dev/null RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack ended with ${status}:\n${out}")
endif()
file(ARCHIVE_EXTRACT INPUT ${shipped}/${NAME}.zip DESTINATION ${shipped})
if(NOT EXISTS ${shipped}/${NAME}/index.html)
    message(FATAL_ERROR "the ZIP holds no ${NAME}/index.html")
endif()
message(NOTICE "made and unpacked ${shipped}/${NAME}.zip")
