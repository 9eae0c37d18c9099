# Fails when Wine failed more than one in 200 of the run's starts of a Windows
# program (and more than one in all), which the harness then made again, and
# shows each time it did:
#   cmake -DLOG=wine-restarts.log -P wine_restarts.cmake
# The log holds a line "start" for each start and a line for each restart.
# On a loaded machine Wine has failed up to about one start in a thousand,
# so the bound is a share of the starts and not a count: it still fails a
# run in which some case is started again every time.
set(started "")
set(restarted "")
if(EXISTS ${LOG})
    file(STRINGS ${LOG} started REGEX "^start$")
    file(STRINGS ${LOG} restarted REGEX "^harness:")
    file(REMOVE ${LOG})
endif()
list(LENGTH started starts)
list(LENGTH restarted restarts)
foreach(line IN LISTS restarted)
    message(NOTICE "${line}")
endforeach()
set(said "Wine failed ${restarts} of the ${starts} starts in this run")
math(EXPR bound "(${starts} + 199) / 200")
if(restarts GREATER bound)
    message(FATAL_ERROR "${said}, more than one in 200")
endif()
message(NOTICE "${said}")
