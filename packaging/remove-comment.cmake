# Run at installation: the installed programs carry no compiler
# identification (their .comment section). konzol_objcopy, konzol_programs
# and konzol_bindir are set before it.
foreach(program IN LISTS konzol_programs)
    execute_process(COMMAND ${konzol_objcopy} --remove-section=.comment
                            $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${konzol_bindir}/${program}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "objcopy could not remove the .comment section of ${program}")
    endif()
endforeach()
