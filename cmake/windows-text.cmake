# Windows text: CRLF line ends, and no line wider than 80 columns; a longer
# one goes on in the next, as a console 80 columns wide shows it.
#   cmake -DIN=LICENSE -DOUT=LICENSE.txt -P windows-text.cmake
function(windows_text text out)
    string(REPEAT "[^\n]" 80 columns)
    string(REGEX REPLACE "\r\n" "\n" text "${text}")
    set(wrapped "")
    while(NOT wrapped STREQUAL text)
        set(wrapped "${text}")
        string(REGEX REPLACE "(^|\n)(${columns})([^\n])" "\\1\\2\n\\3" text "${text}")
    endwhile()
    string(REPLACE "\n" "\r\n" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(DEFINED IN AND DEFINED OUT)
    file(READ ${IN} text)
    windows_text("${text}" text)
    file(WRITE ${OUT} "${text}")
endif()
