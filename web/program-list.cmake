# Writes the page's list of the programs, each with the one-line description
# from its manual page's NAME section:
#   cmake -DSOURCE_DIR=root -DPROGRAMS=evenread,tripleread -DOUT=programs.js -P program-list.cmake
string(REPLACE "," ";" programs "${PROGRAMS}")
set(entries "")
foreach(program IN LISTS programs)
    file(STRINGS ${SOURCE_DIR}/${program}/${program}.1 names REGEX "^${program} \\\\- ")
    list(GET names 0 name)
    string(REGEX REPLACE "^${program} \\\\- " "" description "${name}")
    string(REPLACE "\\-" "-" description "${description}")
    string(REGEX REPLACE "([\\\\\"])" "\\\\\\1" description "${description}")
    string(APPEND entries "  { name: \"${program}\", description: \"${description}\" },\n")
endforeach()
file(WRITE ${OUT} "// The programs of the page, made from their manual pages.\n"
                  "window.konzolPrograms = [\n${entries}];\n")
