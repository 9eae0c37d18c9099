# Makes Wine's prefix and starts a Wine server that stays, with its output
# going nowhere: a server started by a test's run would hold that run's
# output pipes open for seconds after the program has ended.
#   cmake -DWINE=wine -DWINESERVER=wineserver -P wine_setup.cmake   (WINEPREFIX set)
file(MAKE_DIRECTORY $ENV{WINEPREFIX})
execute_process(COMMAND ${WINESERVER} --persistent INPUT_FILE /dev/null OUTPUT_FILE /dev/null
                ERROR_FILE /dev/null)
execute_process(COMMAND ${WINE} wineboot --init INPUT_FILE /dev/null OUTPUT_FILE /dev/null
                ERROR_FILE /dev/null RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "wineboot could not make the prefix $ENV{WINEPREFIX}")
endif()
