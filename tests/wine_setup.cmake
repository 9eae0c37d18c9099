# Makes Wine's prefix and starts a Wine server that stays, with its output
# going to a file: a server started by a test's run would hold that run's
# output pipes open for seconds after the program has ended.
#   cmake -DWINE=wine -DWINESERVER=wineserver -P wine_setup.cmake   (WINEPREFIX set)
# A failed start is cleared away and tried again, the second and third time
# with wineboot starting a server of its own, and the lasting server started
# once that one has gone. Each failure shows what Wine said, and the last one
# the limits the start ran under.
set(prefix $ENV{WINEPREFIX})
set(server_log ${prefix}-server.log)
set(boot_log ${prefix}-boot.log)
macro(start_server)
    execute_process(COMMAND ${WINESERVER} --persistent INPUT_FILE /dev/null
                    OUTPUT_FILE ${server_log} ERROR_FILE ${server_log})
endmacro()
macro(wait_for_server)
    execute_process(COMMAND ${WINESERVER} --wait INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET
                    TIMEOUT 60)
endmacro()

file(WRITE ${server_log} "")
if(DEFINED ENV{KONZOL_RESTARTS})
    file(REMOVE $ENV{KONZOL_RESTARTS})
endif()
foreach(attempt RANGE 1 3)
    file(MAKE_DIRECTORY ${prefix})
    if(attempt EQUAL 1)
        start_server()
    endif()
    execute_process(COMMAND ${WINE} wineboot --init INPUT_FILE /dev/null OUTPUT_FILE ${boot_log}
                    ERROR_FILE ${boot_log} RESULT_VARIABLE status)
    if(status EQUAL 0)
        if(attempt GREATER 1)
            wait_for_server()
            start_server()
        endif()
        return()
    endif()
    file(READ ${server_log} server_said)
    file(READ ${boot_log} boot_said)
    message(NOTICE "try ${attempt} of 3: wineboot ended with status ${status}\n"
                   "wineserver said: ${server_said}\nwineboot said: ${boot_said}")
    execute_process(COMMAND ${WINESERVER} --kill INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
    wait_for_server()
    file(REMOVE_RECURSE ${prefix})
endforeach()
execute_process(COMMAND sh -c "ulimit -a" OUTPUT_VARIABLE limits ERROR_VARIABLE limits)
message(FATAL_ERROR "wineboot could not make the prefix ${prefix}; the limits it ran under:\n"
                    "${limits}")
