# Writes the page's list of the programs, each with the one-line description
# from its manual page's NAME section:
#   cmake -DSOURCE_DIR=root -DPROGRAMS=evenread,tripleread -DOUT=programs.js -P program-list.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/program-description.cmake)
string(REPLACE "," ";" programs "${PROGRAMS}")
set(entries "")
foreach(program IN LISTS programs)
    program_description(${SOURCE_DIR} ${program} description)
    string(REGEX REPLACE "([\\\\\"])" "\\\\\\1" description "${description}")
    string(APPEND entries "  { name: \"${program}\", description: \"${description}\" },\n")
endforeach()
file(WRITE ${OUT} "// The programs of the page, made from their manual pages.\n"
                  "window.konzolPrograms = [\n${entries}];\n")
