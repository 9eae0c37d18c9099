# Writes a manual page's text as a script that the page loads with <script>,
# which a page opened from a file may do where a fetch is refused:
#   cmake -DNAME=evenread -DTEXT=evenread.txt -DOUT=evenread.js -P manual-script.cmake
file(READ ${TEXT} text)
string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" text "${text}")
string(REPLACE "\r" "\\r" text "${text}")
string(REPLACE "\t" "\\t" text "${text}")
string(REPLACE "\n" "\\n" text "${text}")
file(WRITE ${OUT} "window.konzolManuals[\"${NAME}\"] = \"${text}\";\n")
