# What the Linux and POSIX install and the Debian package hold beside the
# programs and konzol-check: the manual pages, compressed where gzip is at hand as Debian keeps
# them, the licence in Debian's machine-readable form and the changelog.
install(TARGETS ${INSTALLED} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(CMAKE_OBJCOPY)
    install(CODE "set(konzol_objcopy [[${CMAKE_OBJCOPY}]])
set(konzol_programs [[${INSTALLED}]])
set(konzol_bindir [[${CMAKE_INSTALL_BINDIR}]])")
    install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/remove-comment.cmake)
endif()

find_program(GZIP_PROGRAM gzip)
set(documents)
foreach(file IN ITEMS ${INSTALLED} changelog)
    if(file STREQUAL changelog)
        set(source ${PROJECT_SOURCE_DIR}/packaging/changelog)
        set(copy ${CMAKE_BINARY_DIR}/doc/changelog)
    else()
        set(source ${KONZOL_PAGES}/${file}.1)
        set(copy ${CMAKE_BINARY_DIR}/man/${file}.1)
    endif()
    if(GZIP_PROGRAM)
        add_custom_command(OUTPUT ${copy}.gz
                           COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
                           COMMAND ${GZIP_PROGRAM} -9nf ${copy}
                           DEPENDS ${source} VERBATIM)
        set(source ${copy}.gz)
    endif()
    list(APPEND documents ${source})
    if(file STREQUAL changelog)
        install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${source}
                DESTINATION ${CMAKE_INSTALL_DOCDIR})
    else()
        install(FILES ${source} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endforeach()
add_custom_target(documents ALL DEPENDS ${documents})
