# What the Windows packages hold and do, as a Windows user meets them:
#   cmake -DSTEP=make -DBUILD=dir -DCPACK=cpack -P windows_packages.cmake
#       makes the ZIP and the installer in BUILD/shipped and unpacks the ZIP there
#   cmake -DSTEP=zip -DBUILD=dir -DWINDRES=windres -DPROGRAMS=a,b -DVERSION=1.0.0 -P ...
#       the ZIP's files: Windows text true on Windows, and each program's version information
#   cmake -DSTEP=installer -DBUILD=dir -DWINE=wine -DPROGRAMS=a,b -P ...   (WINEPREFIX set)
#       installs silently, runs an installed program, uninstalls, and finds nothing left
set(shipped ${BUILD}/shipped)
set(name konzol-${VERSION}-win64)
string(REPLACE "," ";" programs "${PROGRAMS}")

function(check condition failure)
    if(${condition})
    else()
        message(FATAL_ERROR "${failure}")
    endif()
endfunction()

function(run)
    execute_process(COMMAND ${ARGN} INPUT_FILE /dev/null RESULT_VARIABLE status
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARGN} ended with ${status}:\n${out}")
    endif()
endfunction()

if(STEP STREQUAL make)
    file(REMOVE_RECURSE ${shipped})
    foreach(generator IN ITEMS ZIP NSIS)
        run(${CPACK} -G ${generator} --config ${BUILD}/CPackConfig.cmake -B ${shipped})
    endforeach()
    file(ARCHIVE_EXTRACT INPUT ${shipped}/${name}.zip DESTINATION ${shipped})
    message(NOTICE "made ${shipped}/${name}.zip and ${shipped}/${name}.exe")

elseif(STEP STREQUAL zip)
    set(files README.txt LICENSE.txt)
    foreach(program IN LISTS programs)
        list(APPEND files bin/${program}.exe man/${program}.txt)
    endforeach()
    foreach(file IN LISTS files)
        check("EXISTS;${shipped}/${name}/${file}" "the ZIP holds no ${file}")
        if(file MATCHES "\\.txt$")
            # As bytes: a text read leaves out the CRs.
            file(READ ${shipped}/${name}/${file} hex HEX)
            string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
            string(REPLACE "0d 0a " ";" lines "${bytes}")
            foreach(line IN LISTS lines)
                check("NOT;line;MATCHES;(^| )0a " "${file} has a line end that is not CRLF")
                string(LENGTH "${line}" width)
                check("width;LESS_EQUAL;240" "${file} has a line over 80 columns")
            endforeach()
            file(READ ${shipped}/${name}/${file} text)
        endif()
        if(file MATCHES "^man/")
            check("NOT;text;MATCHES;SIGPIPE|POSIX" "${file} speaks of POSIX")
            check("text;MATCHES;Ctrl-Z" "${file} does not say how the input ends")
            check("text;MATCHES;\n +> " "${file} does not mark the typed lines")
        endif()
        if(file MATCHES "\\.exe$")
            get_filename_component(program ${file} NAME_WE)
            execute_process(COMMAND ${WINDRES} -i ${shipped}/${name}/${file} -O rc
                            OUTPUT_VARIABLE rc ERROR_VARIABLE rc)
            check("rc;MATCHES;VALUE \"ProductVersion\", \"${VERSION}\""
                  "${file} carries no version information")
            check("rc;MATCHES;VALUE \"FileDescription\", \"${program}: "
                  "${file} does not describe itself")
        endif()
    endforeach()
    file(READ ${shipped}/${name}/README.txt readme)
    check("readme;MATCHES;Ctrl-Z and then Enter" "README.txt does not say how the input ends")

elseif(STEP STREQUAL installer)
    set(folder "C:\\konzol-test")
    set(unix ${BUILD}/wine/drive_c/konzol-test)
    set(menu "${BUILD}/wine/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/konzol")
    set(key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\konzol")
    file(REMOVE_RECURSE ${unix})
    run(${WINE} ${shipped}/${name}.exe /S /D=${folder})
    foreach(program IN LISTS programs)
        check("EXISTS;${unix}/bin/${program}.exe" "the installer put no bin\\${program}.exe")
        check("EXISTS;${menu}/${program}.lnk" "the installer made no Start-menu entry for ${program}")
    endforeach()
    foreach(file IN ITEMS README.txt LICENSE.txt man/evenread.txt Uninstall.exe)
        check("EXISTS;${unix}/${file}" "the installer put no ${file}")
    endforeach()
    run(${WINE} reg query ${key})

    file(WRITE ${BUILD}/shipped/answers "7\n12\n")
    execute_process(COMMAND ${WINE} ${folder}\\bin\\evenread.exe
                    INPUT_FILE ${BUILD}/shipped/answers OUTPUT_VARIABLE out RESULT_VARIABLE status)
    # Its line ends are checked elsewhere: here the dialogue.
    string(REPLACE "\r" "" out "${out}")
    set(expected "Ez a progi csak paros szamokat enged beolvasni\nA bekerdezett paros szam: 12\n")
    check("out;STREQUAL;expected;AND;status;EQUAL;0"
          "the installed evenread wrote \"${out}\" and ended with ${status}")

    # The uninstaller copies itself away and goes on after it has returned.
    run(${WINE} ${folder}\\Uninstall.exe /S)
    foreach(wait RANGE 60)
        if(NOT EXISTS ${unix} AND NOT EXISTS ${menu})
            break()
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.5)
    endforeach()
    check("NOT;EXISTS;${unix}" "the uninstaller left ${folder}")
    check("NOT;EXISTS;${menu}" "the uninstaller left the Start-menu entries")
    execute_process(COMMAND ${WINE} reg query ${key} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    check("NOT;status;EQUAL;0" "the uninstaller left its registry key")
endif()
