# cpack --preset deb: one Debian package of the programs and their manual
# pages; for Windows, cpack --preset windows: a ZIP and an installer; for the
# web, cpack --preset web: a ZIP of the site.
if(EMSCRIPTEN)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME konzol-${PROJECT_VERSION}-web)
elseif(WIN32)
    set(CPACK_GENERATOR ZIP NSIS)
    set(CPACK_PACKAGE_FILE_NAME konzol-${PROJECT_VERSION}-win64)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
set(CPACK_PACKAGE_NAME konzol)
set(CPACK_PACKAGE_VENDOR "the konzol developers")
set(CPACK_PACKAGE_CONTACT ${KONZOL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
# The programs named as a sentence names them ("a, b and c"), in a text
# wrapped at 76 columns, as a package's description is read.
set(named_programs ${PROGRAMS})
list(POP_BACK named_programs last_program)
list(JOIN named_programs ", " named_programs)
include(${PROJECT_SOURCE_DIR}/cmake/program-count.cmake)
program_count_word("${PROGRAMS}" count_word)
string(SUBSTRING ${count_word} 0 1 first_letter)
string(TOUPPER ${first_letter} first_letter)
string(SUBSTRING ${count_word} 1 -1 other_letters)
set(description "${first_letter}${other_letters} interactive console programs, each a short dialogue with one \
person at a terminal (or a script at a pipe): ${named_programs} and ${last_program}. Each \
reads checked numbers, words or one line, answers bad values with a complaint, and writes \
one result. With them comes konzol-check, which runs a program of one's own, written to one of \
the ${count_word} exercises, through that dialogue's cases and shows where it differs.")
string(REPLACE " " ";" words "${description}")
set(CPACK_PACKAGE_DESCRIPTION "")
set(row "")
foreach(word IN LISTS words)
    string(LENGTH "${row} ${word}" length)
    if(row AND length GREATER 76)
        string(APPEND CPACK_PACKAGE_DESCRIPTION "${row}\n")
        set(row "${word}")
    elseif(row)
        string(APPEND row " ${word}")
    else()
        set(row "${word}")
    endif()
endforeach()
string(APPEND CPACK_PACKAGE_DESCRIPTION "${row}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries the programs link against, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# KONZOL_RELEASE_EPOCH, the changelog's, dates a package made outside a checkout.
find_package(Git QUIET)
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-options.cmake.in cpack-options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack-options.cmake)
include(CPack)
