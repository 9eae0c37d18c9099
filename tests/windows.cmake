# The Windows programs' tests, run under Wine: the tests built for this
# machine start each Windows program through Wine and read its output as text.
find_program(WINE_PROGRAM wine)
find_program(WINESERVER_PROGRAM wineserver)
if(NOT WINE_PROGRAM OR NOT WINESERVER_PROGRAM)
    konzol_missing(Wine.Missing
                   "Wine was not found, so the Windows programs cannot be tested (Debian package wine64)")
    return()
endif()

konzol_host_tests()

set(restarts ${CMAKE_BINARY_DIR}/wine-restarts.log)
set(windows_env
    KONZOL_WINDOWS_PROGRAMS=${CMAKE_BINARY_DIR}/bin
    KONZOL_WINDOWS_FIXTURES=${CMAKE_BINARY_DIR}/fixtures
    KONZOL_WINE=${WINE_PROGRAM}
    KONZOL_RESTARTS=${restarts}
    WINEDEBUG=-all
    WINEPREFIX=${CMAKE_BINARY_DIR}/wine)

# The tests wait for Wine's prefix and server, and the server is stopped after them.
add_test(NAME Wine.Starts
         COMMAND ${CMAKE_COMMAND} -DWINE=${WINE_PROGRAM} -DWINESERVER=${WINESERVER_PROGRAM} -P
                 ${CMAKE_CURRENT_SOURCE_DIR}/wine_setup.cmake)
add_test(NAME Wine.Stops COMMAND ${WINESERVER_PROGRAM} --kill)
# Wine now and then fails to start a program, which the harness then starts
# again, saying so; more than a few such starts in a run are a fault to look into.
add_test(NAME Wine.FailsFewStarts
         COMMAND ${CMAKE_COMMAND} -DLOG=${restarts} -P ${CMAKE_CURRENT_SOURCE_DIR}/wine_restarts.cmake)
set_tests_properties(Wine.FailsFewStarts PROPERTIES FIXTURES_CLEANUP wine)
set_tests_properties(Wine.Starts PROPERTIES ENVIRONMENT "${windows_env}" FIXTURES_SETUP wine
                     TIMEOUT 300)
set_tests_properties(Wine.Stops PROPERTIES ENVIRONMENT "${windows_env}" FIXTURES_CLEANUP wine)

konzol_program_tests(windows tests)
list(REMOVE_ITEM tests random_input_test) # one program at a time, below
foreach(test IN LISTS tests)
    add_test(NAME Windows.${test} COMMAND ${host}/bin/${test})
    set_tests_properties(Windows.${test} PROPERTIES ENVIRONMENT "${windows_env}"
                         FIXTURES_REQUIRED wine TIMEOUT 1200)
endforeach()
# Random inputs one program at a time, so that they run side by side, and
# fewer than on Linux: each start of a program under Wine takes a while.
foreach(program IN LISTS PROGRAMS)
    add_test(NAME Windows.random_input_test.${program}
             COMMAND ${host}/bin/random_input_test --gtest_filter=*/RandomInput.*/${program})
    set_tests_properties(Windows.random_input_test.${program} PROPERTIES
                         ENVIRONMENT "${windows_env};KONZOL_RANDOM_RUNS=150"
                         FIXTURES_REQUIRED wine TIMEOUT 1200)
endforeach()

# The fuzz targets' corpus checks, built for Windows, run under Wine too.
foreach(target IN LISTS FUZZ_TARGETS)
    set_target_properties(fuzz_${target}_replay PROPERTIES CROSSCOMPILING_EMULATOR ${WINE_PROGRAM})
    set_tests_properties(FuzzCorpus.${target} PROPERTIES ENVIRONMENT "${windows_env}"
                         FIXTURES_REQUIRED wine)
endforeach()

# What is shipped: the ZIP's files and its programs, and the installer, which
# installs, runs and uninstalls under Wine.
string(REPLACE ";" "," program_list "${PROGRAMS}")
set(packages_script -DBUILD=${CMAKE_BINARY_DIR} -DVERSION=${PROJECT_VERSION}
    -DPROGRAMS=${program_list} -P ${CMAKE_CURRENT_SOURCE_DIR}/windows_packages.cmake)
add_test(NAME WindowsPackages.Made
         COMMAND ${CMAKE_COMMAND} -DSTEP=make -DCPACK=${CMAKE_CPACK_COMMAND} ${packages_script})
set_tests_properties(WindowsPackages.Made PROPERTIES FIXTURES_SETUP packages TIMEOUT 300)
add_test(NAME WindowsZip.HoldsWindowsText
         COMMAND ${CMAKE_COMMAND} -DSTEP=zip -DWINDRES=${CMAKE_RC_COMPILER} ${packages_script})
add_test(NAME WindowsZip.ProgramsRunTheirExamples COMMAND ${host}/bin/manual_test)
set_tests_properties(WindowsZip.HoldsWindowsText PROPERTIES FIXTURES_REQUIRED packages)
add_test(NAME WindowsZip.CheckerChecksWindowsPrograms
         COMMAND ${host}/bin/check_test --gtest_filter=CheckUnderWine.*)
set_tests_properties(WindowsZip.ProgramsRunTheirExamples WindowsZip.CheckerChecksWindowsPrograms
    PROPERTIES FIXTURES_REQUIRED "packages;wine"
    ENVIRONMENT "${windows_env};KONZOL_WINDOWS_PROGRAMS=${CMAKE_BINARY_DIR}/shipped/konzol-${PROJECT_VERSION}-win64/bin")

# Opens a Start-menu entry as Explorer does, with the test's input and output.
add_executable(run_shortcut run_shortcut.cpp)
target_link_libraries(run_shortcut PRIVATE ole32 uuid)
if(MINGW)
    target_link_options(run_shortcut PRIVATE -municode)
endif()
# Each changes the one registry and Program Files of Wine's prefix.
foreach(test IN ITEMS InstallsRunsAndUninstalls:installer GivesBackEveryPath:installer-path
                      InstallsAgainAndElsewhere:installer-again
                      NeverTouchesTheUsersOwn:installer-theirs)
    string(REPLACE ":" ";" test ${test})
    list(GET test 0 name)
    list(GET test 1 step)
    add_test(NAME WindowsInstaller.${name}
             COMMAND ${CMAKE_COMMAND} -DSTEP=${step} -DWINE=${WINE_PROGRAM}
                     -DRUN_SHORTCUT=$<TARGET_FILE:run_shortcut> ${packages_script})
    set_tests_properties(WindowsInstaller.${name} PROPERTIES
        FIXTURES_REQUIRED "packages;wine" ENVIRONMENT "${windows_env}" TIMEOUT 600 RUN_SERIAL ON)
endforeach()
