# Two benchmarks at once, as two people on one machine start them, and one
# that fails: each works in a folder of its own, neither of the two breaks
# the other's, and none leaves its folder behind.
#   cmake -DBENCH=path/to/bench -DSCRATCH=empty-folder -P bench_folders.cmake
cmake_policy(SET CMP0057 NEW)
set(roots /dev/shm /tmp)
foreach(root IN LISTS roots)
    file(GLOB found ${root}/konzol-bench*)
    list(APPEND before ${found})
endforeach()
# The commands of one execute_process run at once, as a pipeline; the second
# reads the first's output once it is done, so that the first can write it.
execute_process(COMMAND ${BENCH} --check
                COMMAND sh -c "\"$0\" --check >/dev/null; status=$?; cat >/dev/null; exit $status"
                        ${BENCH}
                RESULTS_VARIABLE results ERROR_VARIABLE errors)
if(NOT results STREQUAL "0;0")
    message(FATAL_ERROR "two benchmarks at once ended with ${results}:\n${errors}")
endif()
# A copy with no programs beside it fails at its first.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(COPY ${BENCH} DESTINATION ${SCRATCH})
get_filename_component(name ${BENCH} NAME)
execute_process(COMMAND ${SCRATCH}/${name} --check RESULT_VARIABLE result OUTPUT_QUIET
                ERROR_VARIABLE errors)
file(REMOVE_RECURSE ${SCRATCH})
if(result EQUAL 0 OR NOT errors MATCHES "failed")
    message(FATAL_ERROR "a benchmark with no programs ended with ${result}:\n${errors}")
endif()
# Folders that were there before may have gone with the run that made them.
foreach(root IN LISTS roots)
    file(GLOB found ${root}/konzol-bench*)
    foreach(folder IN LISTS found)
        if(NOT folder IN_LIST before)
            message(FATAL_ERROR "left behind: ${folder}")
        endif()
    endforeach()
endforeach()
