# Windows text: CRLF line ends. Lines are not folded here: the manual pages
# come from groff at their width, and the other texts are written to it.
#   cmake -DIN=LICENSE -DOUT=LICENSE.txt -P windows-text.cmake
function(windows_text text out)
    string(REGEX REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(DEFINED IN AND DEFINED OUT)
    file(READ ${IN} text)
    windows_text("${text}" text)
    file(WRITE ${OUT} "${text}")
endif()
