# The release as the changelog's newest entry gives it: its version (which a
# test holds to the project's), its date for the manual pages, and its time
# for a package made outside a checkout.
#   KONZOL_RELEASE_VERSION  1.0.0
#   KONZOL_RELEASE_DATE     2026-12-20
#   KONZOL_RELEASE_EPOCH    seconds since 1970 of the entry's time
function(konzol_read_changelog changelog)
    file(STRINGS ${changelog} first LIMIT_COUNT 1)
    if(NOT first MATCHES "^konzol \\(([^)]+)\\) ")
        message(FATAL_ERROR "${changelog} does not open with an entry of konzol")
    endif()
    set(KONZOL_RELEASE_VERSION ${CMAKE_MATCH_1} PARENT_SCOPE)

    file(STRINGS ${changelog} signed REGEX "^ -- " LIMIT_COUNT 1)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    if(NOT signed MATCHES
       "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([+-])([0-9][0-9])([0-9][0-9])$")
        message(FATAL_ERROR "${changelog}: the newest entry has no date: ${signed}")
    endif()
    set(d ${CMAKE_MATCH_1})
    list(FIND months ${CMAKE_MATCH_2} m)
    math(EXPR m "${m} + 1")
    set(y ${CMAKE_MATCH_3})
    math(EXPR seconds "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
    math(EXPR offset "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")

    # Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
    if(m GREATER 2)
        set(ys ${y})
        math(EXPR mp "${m} - 3")
    else()
        math(EXPR ys "${y} - 1")
        math(EXPR mp "${m} + 9")
    endif()
    math(EXPR era "${ys} / 400")
    math(EXPR yoe "${ys} - ${era} * 400")
    math(EXPR doy "(153 * ${mp} + 2) / 5 + ${d} - 1")
    math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
    math(EXPR days "${era} * 146097 + ${doe} - 719468")
    math(EXPR epoch "${days} * 86400 + ${seconds} - ${offset}")
    set(KONZOL_RELEASE_EPOCH ${epoch} PARENT_SCOPE)

    if(m LESS 10)
        set(m 0${m})
    endif()
    string(LENGTH "${d}" digits)
    if(digits EQUAL 1)
        set(d 0${d})
    endif()
    set(KONZOL_RELEASE_DATE ${y}-${m}-${d} PARENT_SCOPE)
endfunction()

# Run as a script, the check that the changelog's newest entry is the project's version:
#   cmake -DCHANGELOG=packaging/changelog -DVERSION=1.0.0 -P release.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    konzol_read_changelog(${CHANGELOG})
    if(NOT KONZOL_RELEASE_VERSION STREQUAL VERSION)
        message(FATAL_ERROR "the changelog's newest entry is ${KONZOL_RELEASE_VERSION}, "
                            "the project's version ${VERSION}")
    endif()
    message(NOTICE "the changelog's newest entry is the project's version, ${VERSION}")
endif()
