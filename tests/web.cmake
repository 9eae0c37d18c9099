# The web build's tests: the tests built for this machine start each module
# with node and compare what it writes. The page is tested in Chromium,
# driven by puppeteer-core from the npm packages of the page's build.
konzol_host_tests()

find_program(NODE_PROGRAM node REQUIRED)
set(web_env KONZOL_WEB_PROGRAMS=${CMAKE_BINARY_DIR}/bin KONZOL_NODE=${NODE_PROGRAM})
konzol_program_tests(web tests)
list(REMOVE_ITEM tests random_input_test) # one program at a time, below
foreach(test IN LISTS tests)
    add_test(NAME Web.${test} COMMAND ${host}/bin/${test})
    set_tests_properties(Web.${test} PROPERTIES ENVIRONMENT "${web_env}" TIMEOUT 1200)
endforeach()
# Random inputs one program at a time, so that they run side by side, and
# fewer than on Linux: node takes a while to start.
foreach(program IN LISTS PROGRAMS)
    add_test(NAME Web.random_input_test.${program}
             COMMAND ${host}/bin/random_input_test --gtest_filter=*/RandomInput.*/${program})
    set_tests_properties(Web.random_input_test.${program} PROPERTIES
                         ENVIRONMENT "${web_env};KONZOL_RANDOM_RUNS=200" TIMEOUT 1200)
endforeach()

# The project's JavaScript: ESLint's rules and Prettier's format, as
# clang-format holds the C++.
set(npm_modules ${CMAKE_BINARY_DIR}/npm/node_modules)
file(GLOB javascript RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/web/*.js ${PROJECT_SOURCE_DIR}/web/*.cjs
     ${PROJECT_SOURCE_DIR}/console/system_web*.js ${PROJECT_SOURCE_DIR}/tests/web/*.cjs
     ${PROJECT_SOURCE_DIR}/bench/*.cjs)
add_test(NAME Web.JavaScriptLint
         COMMAND ${NODE_PROGRAM} ${npm_modules}/eslint/bin/eslint.js --config web/eslint.config.cjs
                 ${javascript}
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(Web.JavaScriptLint PROPERTIES ENVIRONMENT NODE_PATH=${npm_modules})
add_test(NAME Web.JavaScriptFormat
         COMMAND ${NODE_PROGRAM} ${npm_modules}/prettier/bin/prettier.cjs --check ${javascript}
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})

# The page's line discipline under node, on the terminal's headless build.
add_test(NAME Web.LineDiscipline
         COMMAND ${NODE_PROGRAM} --test ${CMAKE_CURRENT_SOURCE_DIR}/web/line_test.cjs)
set_tests_properties(Web.LineDiscipline PROPERTIES TIMEOUT 300 ENVIRONMENT
    "KONZOL_LINE=${PROJECT_SOURCE_DIR}/web/line.js;NODE_PATH=${npm_modules}")

add_test(NAME Web.Run COMMAND ${NODE_PROGRAM} --test ${CMAKE_CURRENT_SOURCE_DIR}/web/run_test.cjs)
set_tests_properties(Web.Run PROPERTIES TIMEOUT 300
                     ENVIRONMENT "KONZOL_RUN=${PROJECT_SOURCE_DIR}/web/run.js")

# The page in Chromium, each dialogue against the program built for this
# machine on a pseudo-terminal.
find_program(CHROMIUM_PROGRAM NAMES chromium chromium-browser)
if(NOT CHROMIUM_PROGRAM)
    konzol_missing(Web.ChromiumMissing
                   "Chromium was not found, so the page cannot be tested (Debian package chromium)")
    return()
endif()
# The site's ZIP, unpacked, for the page opened from a file.
set(zip_name konzol-${PROJECT_VERSION}-web)
add_test(NAME Web.ZipMade
         COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DCPACK=${CMAKE_CPACK_COMMAND}
                 -DNAME=${zip_name} -P ${CMAKE_CURRENT_SOURCE_DIR}/web_zip.cmake)
set_tests_properties(Web.ZipMade PROPERTIES FIXTURES_SETUP web_zip TIMEOUT 300)
set(page_env
    "KONZOL_PROGRAMS=${listed_programs};KONZOL_SITE=${CMAKE_BINARY_DIR}/site;KONZOL_UNPACKED=${CMAKE_BINARY_DIR}/shipped/${zip_name};KONZOL_NATIVE_PROGRAMS=${host}/bin;KONZOL_PTY_TRANSCRIPT=${host}/bin/pty_transcript;KONZOL_CHROMIUM=${CHROMIUM_PROGRAM};NODE_PATH=${CMAKE_BINARY_DIR}/npm/node_modules")
add_test(NAME Web.Page COMMAND ${NODE_PROGRAM} --test ${CMAKE_CURRENT_SOURCE_DIR}/web/page_test.cjs)
set_tests_properties(Web.Page PROPERTIES TIMEOUT 600 ENVIRONMENT "${page_env}"
                     FIXTURES_REQUIRED web_zip)
# konzol-check's page for a teacher, from the checker built for this machine.
add_test(NAME Web.CheckReport
         COMMAND ${NODE_PROGRAM} --test ${CMAKE_CURRENT_SOURCE_DIR}/web/report_test.cjs)
set_tests_properties(Web.CheckReport PROPERTIES TIMEOUT 300
                     ENVIRONMENT "${page_env};KONZOL_FIXTURES=${host}/fixtures")
# Lighthouse's accessibility audits and layout shift, in Chromium.
add_test(NAME Web.Lighthouse
         COMMAND ${NODE_PROGRAM} --test ${CMAKE_CURRENT_SOURCE_DIR}/web/lighthouse_test.cjs)
# Alone, as its figures are a phone's load of the page, which other tests would slow.
set_tests_properties(Web.Lighthouse PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE ENVIRONMENT "${page_env}")
# The same page in Firefox ESR, driven over WebDriver BiDi.
find_program(FIREFOX_PROGRAM NAMES firefox-esr firefox)
if(NOT FIREFOX_PROGRAM)
    konzol_missing(Web.FirefoxMissing
                   "Firefox was not found, so the page cannot be tested in it (Debian package firefox-esr)")
    return()
endif()
add_test(NAME Web.PageInFirefox
         COMMAND ${NODE_PROGRAM} --test ${CMAKE_CURRENT_SOURCE_DIR}/web/page_test.cjs)
set_tests_properties(Web.PageInFirefox PROPERTIES TIMEOUT 600
                     ENVIRONMENT "${page_env};KONZOL_FIREFOX=${FIREFOX_PROGRAM}")
