# Fails when the harness had to run a Windows program again, because Wine
# failed it, more than once in the whole run, and shows each time it did:
#   cmake -DLOG=wine-restarts.log -P wine_restarts.cmake
set(lines "")
if(EXISTS ${LOG})
    file(STRINGS ${LOG} lines)
    file(REMOVE ${LOG})
endif()
list(LENGTH lines count)
foreach(line IN LISTS lines)
    message(NOTICE "${line}")
endforeach()
if(count GREATER 1)
    message(FATAL_ERROR "Wine failed a program ${count} times in this run")
endif()
message(NOTICE "Wine failed a program ${count} times in this run")
