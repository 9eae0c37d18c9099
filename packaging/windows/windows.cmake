# The Windows programs as their users meet them: each .exe with its version
# information, and, in the ZIP and the installer, a README, the manual pages
# as plain text saying what holds on Windows, and the licence, all as Windows
# text.
include(${PROJECT_SOURCE_DIR}/cmake/program-description.cmake)
install(TARGETS ${INSTALLED} RUNTIME DESTINATION bin)
enable_language(RC)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright LIMIT_COUNT 1)
foreach(program IN LISTS INSTALLED)
    program_description(${PROJECT_SOURCE_DIR} ${program} description)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/version.rc.in version/${program}.rc @ONLY)
    target_sources(${program} PRIVATE ${CMAKE_BINARY_DIR}/version/${program}.rc)
endforeach()

set(windows_text ${PROJECT_SOURCE_DIR}/cmake/windows-text.cmake)
set(texts)
find_program(GROFF_PROGRAM groff)
if(GROFF_PROGRAM)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
    foreach(program IN LISTS INSTALLED)
        set(page ${KONZOL_PAGES}/${program}.1)
        set(text ${CMAKE_BINARY_DIR}/man/${program}.txt)
        add_custom_command(OUTPUT ${text}
            COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF_PROGRAM} -DPAGE=${page} -DTEXT=${text}
                    -DWINDOWS=ON -P ${PROJECT_SOURCE_DIR}/cmake/render-page.cmake
            DEPENDS ${page} ${PROJECT_SOURCE_DIR}/cmake/render-page.cmake ${windows_text}
            VERBATIM)
        list(APPEND texts ${text})
    endforeach()
    install(FILES ${texts} DESTINATION man)
else()
    message(NOTICE "groff was not found, so the manual pages are not rendered as text")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt README.in.txt @ONLY)
foreach(file IN ITEMS README LICENSE)
    set(source ${PROJECT_SOURCE_DIR}/LICENSE)
    if(file STREQUAL README)
        set(source ${CMAKE_BINARY_DIR}/README.in.txt)
    endif()
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${file}.txt
        COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${CMAKE_BINARY_DIR}/${file}.txt -P
                ${windows_text}
        DEPENDS ${source} ${windows_text} VERBATIM)
    list(APPEND texts ${CMAKE_BINARY_DIR}/${file}.txt)
    install(FILES ${CMAKE_BINARY_DIR}/${file}.txt DESTINATION .)
endforeach()
add_custom_target(windows_texts ALL DEPENDS ${texts})

# The installer: the programs under Program Files\konzol, bin optionally on
# PATH, a Start-menu entry per program (konzol-check, which needs a command
# line, has none) in a console that stays open after it, and an uninstaller. CPack writes it from this folder's NSIS.template.in.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
# The installer's and uninstaller's helper for PATH, carried inside them and
# never installed.
add_executable(konzol-path ${CMAKE_CURRENT_LIST_DIR}/path-entry.cpp)
set_target_properties(konzol-path PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/nsis)
set(CPACK_KONZOL_PATH_HELPER ${CMAKE_BINARY_DIR}/nsis/konzol-path.exe)
# And for the list of the files an install wrote, so that its removal takes
# only those, where they are unchanged.
add_executable(konzol-files ${CMAKE_CURRENT_LIST_DIR}/install-files.cpp)
set_target_properties(konzol-files PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/nsis)
foreach(helper IN ITEMS konzol-path konzol-files)
    if(MINGW)
        target_compile_options(${helper} PRIVATE -municode)
        target_link_options(${helper} PRIVATE -municode)
    endif()
endforeach()
set(CPACK_KONZOL_FILES_HELPER ${CMAKE_BINARY_DIR}/nsis/konzol-files.exe)
# The files an install writes, inside its folder, as its list records them.
set(installed_files README.txt LICENSE.txt)
foreach(program IN LISTS INSTALLED)
    list(APPEND installed_files bin/${program}.exe)
    if(GROFF_PROGRAM)
        list(APPEND installed_files man/${program}.txt)
    endif()
endforeach()
# No name holds a blank, and so none is quoted: CPack would not keep the quotes.
list(JOIN installed_files " " CPACK_KONZOL_INSTALLED_FILES)
set(CPACK_KONZOL_COPYRIGHT "${copyright}")
set(CPACK_NSIS_PACKAGE_NAME konzol)
set(CPACK_NSIS_DISPLAY_NAME "konzol ${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY konzol)
# The Start-menu entries, one per program, are written here for the script
# to include: CPack would not keep their quotes. cmd /k drops the outer pair
# of quotes when the folder holds & ( ) and the like, so there are two.
set(shortcuts "!macro konzol_shortcuts\n")
set(removed "!macro konzol_remove_shortcuts\n")
foreach(program IN LISTS PROGRAMS)
    set(link "\"$SMPROGRAMS\\konzol\\${program}.lnk\"")
    set(exe "$INSTDIR\\bin\\${program}.exe")
    string(APPEND shortcuts
           "  CreateShortCut ${link} \"$SYSDIR\\cmd.exe\" '/k \"\"${exe}\"\"' \"${exe}\" 0\n")
    string(APPEND removed "  Delete ${link}\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/nsis/shortcuts.nsh "${shortcuts}!macroend\n${removed}!macroend\n")
set(CPACK_KONZOL_SHORTCUTS ${CMAKE_BINARY_DIR}/nsis/shortcuts.nsh)
