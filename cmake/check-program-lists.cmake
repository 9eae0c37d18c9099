# The documents that name the programs, held to the build's list: each list
# names every program once, in the list's order, and no other; and where a
# text says how many programs there are, it says the list's count.
#   cmake -DSOURCE_DIR=root -DPROGRAMS=evenread,tripleread -P check-program-lists.cmake
include(${CMAKE_CURRENT_LIST_DIR}/program-count.cmake)
string(REPLACE "," ";" programs "${PROGRAMS}")
program_count_word("${programs}" count_word)
set(problems "")

function(expect_names where found wanted)
    if(NOT found STREQUAL wanted)
        string(REPLACE ";" " " found "${found}")
        string(REPLACE ";" " " wanted "${wanted}")
        set(problems "${problems}\n  ${where} names: ${found}\n  where the list is: ${wanted}"
            PARENT_SCOPE)
    endif()
endfunction()

# The first run of lines that match, each line's name as the first group.
function(first_run path regex out)
    file(STRINGS ${path} lines)
    set(names "")
    set(started FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "${regex}")
            list(APPEND names ${CMAKE_MATCH_1})
            set(started TRUE)
        elseif(started)
            break()
        endif()
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

first_run(${SOURCE_DIR}/README.md "^\\| `([a-z]+)` \\|" names)
expect_names("README.md's table" "${names}" "${programs}")
first_run(${SOURCE_DIR}/packaging/windows/README.txt "^  ([a-z]+)   *[a-z]" names)
expect_names("the Windows README.txt's list" "${names}" "${programs}")

# A manual page's SEE ALSO: every other program; konzol-check's, all of them.
foreach(page IN LISTS programs ITEMS konzol-check)
    if(NOT EXISTS ${SOURCE_DIR}/${page}/${page}.1)
        set(problems "${problems}\n  ${page} has no manual page ${page}/${page}.1")
        continue()
    endif()
    file(READ ${SOURCE_DIR}/${page}/${page}.1 text)
    string(REGEX REPLACE ".*\n\\.SH SEE ALSO\n" "" see_also "${text}")
    string(REGEX MATCHALL "\\.BR [a-z-]+ \\(1\\)" refs "${see_also}")
    list(TRANSFORM refs REPLACE "\\.BR ([a-z-]+) \\(1\\)" "\\1")
    set(others ${programs})
    list(REMOVE_ITEM others ${page})
    expect_names("${page}.1's SEE ALSO" "${refs}" "${others}")
endforeach()
# konzol-check's own list of the dialogues it knows.
file(READ ${SOURCE_DIR}/konzol-check/konzol-check.1 text)
string(REGEX MATCH "\none of(\n.*)\ncase after case" listed "${text}")
string(REGEX MATCHALL "\n\\.BR? [a-z]+" names "${CMAKE_MATCH_1}")
list(TRANSFORM names REPLACE "\n\\.BR? " "")
expect_names("konzol-check.1's DESCRIPTION" "${names}" "${programs}")

# The texts that say how many there are, in any words from five to twelve.
set(counts five six seven eight nine ten eleven twelve)
list(REMOVE_ITEM counts ${count_word})
file(GLOB pages ${SOURCE_DIR}/*/*.1)
foreach(path IN ITEMS README.md packaging/windows/README.txt packaging/windows/NSIS.template.in
                      web/index.html web/texts.js web/README.txt web/manifest.webmanifest
                      konzol-check/main.cpp CMakeLists.txt LISTS pages)
    if(NOT IS_ABSOLUTE ${path})
        set(path ${SOURCE_DIR}/${path})
    endif()
    file(READ ${path} text)
    string(TOLOWER "${text}" text)
    foreach(count IN LISTS counts)
        if(text MATCHES "(^|[^a-z])${count}([^a-z]|$)")
            file(RELATIVE_PATH shown ${SOURCE_DIR} ${path})
            set(problems "${problems}\n  ${shown} says \"${count}\" where there are ${count_word}")
        endif()
    endforeach()
endforeach()

if(problems)
    message(FATAL_ERROR "The documents do not follow the list of programs:${problems}")
endif()
