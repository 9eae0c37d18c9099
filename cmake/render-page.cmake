# Renders a manual page as plain text, for a system without man:
#   cmake -DGROFF=groff -DPAGE=evenread.1 -DTEXT=evenread.txt -P render-page.cmake
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${PAGE} OUTPUT_FILE ${TEXT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
