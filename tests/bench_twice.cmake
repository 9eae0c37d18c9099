# Two benchmarks at once, as two people on one machine start them: each
# works in a folder of its own, neither breaks the other's, and neither
# leaves its folder behind.
#   cmake -DBENCH=path/to/bench -P bench_twice.cmake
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
# Folders that were there before may have gone with the run that made them.
foreach(root IN LISTS roots)
    file(GLOB found ${root}/konzol-bench*)
    foreach(folder IN LISTS found)
        if(NOT folder IN_LIST before)
            message(FATAL_ERROR "left behind: ${folder}")
        endif()
    endforeach()
endforeach()
