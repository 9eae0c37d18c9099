# Renders a manual page as plain text, for a system without man; with
# -DWINDOWS=ON as Windows text, saying what holds on Windows:
#   cmake -DGROFF=groff -DPAGE=evenread.1 -DTEXT=evenread.txt [-DWINDOWS=ON] -P render-page.cmake
# 78 columns and no hyphenation, so that a word or a quoted text is never cut
# and a search finds it; only an example line wider than that stays whole.
set(options -rLL=78n -rHY=0)
if(WINDOWS)
    list(APPEND options -rwindows=1)
endif()
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${options} ${PAGE} OUTPUT_VARIABLE text
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
if(WINDOWS)
    include(${CMAKE_CURRENT_LIST_DIR}/windows-text.cmake)
    windows_text("${text}" text)
endif()
file(WRITE ${TEXT} "${text}")
