# Renders a manual page as plain text, for a system without man; with
# -DWINDOWS=ON as Windows text, saying what holds on Windows:
#   cmake -DGROFF=groff -DPAGE=evenread.1 -DTEXT=evenread.txt [-DWINDOWS=ON] -P render-page.cmake
if(WINDOWS)
    set(platform -rwindows=1)
endif()
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${platform} ${PAGE} OUTPUT_VARIABLE text
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
if(WINDOWS)
    include(${CMAKE_CURRENT_LIST_DIR}/windows-text.cmake)
    windows_text("${text}" text)
endif()
file(WRITE ${TEXT} "${text}")
