# What the Windows packages hold and do, as a Windows user meets them:
#   cmake -DSTEP=make -DBUILD=dir -DCPACK=cpack -P windows_packages.cmake
#       makes the ZIP and the installer in BUILD/shipped and unpacks the ZIP there
#   cmake -DSTEP=zip -DBUILD=dir -DWINDRES=windres -DPROGRAMS=a,b -DVERSION=1.0.0 -P ...
#       the ZIP's files: Windows text true on Windows, manual pages whose quotes and
#       words are never cut, and each program's version information
#   cmake -DSTEP=installer|installer-path|installer-again -DBUILD=dir -DWINE=wine
#         -DRUN_SHORTCUT=run_shortcut.exe -DPROGRAMS=a,b -P ...   (WINEPREFIX set)
#       installer: installs silently with bin on PATH, runs an installed program and
#           a Start-menu entry, uninstalls, and finds nothing left, PATH as it was
#       installer-path: PATHs long and short, with entries that begin like its own,
#           each given back byte for byte by the uninstaller
#       installer-again: installs into a folder it makes, whose name cmd would
#           split, installs again and elsewhere, and leaves one install, then none
#       installer-theirs: leaves every byte of the user's own files, PATH entries
#           and PATH value as they were, and says by its status what it could not do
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
    foreach(program IN LISTS programs ITEMS konzol-check)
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
            endforeach()
            # Read as text, the CRs are left out.
            file(READ ${shipped}/${name}/${file} text)
            set(text "\n${text}")
            # A page's example keeps the program's lines whole, wider or not.
            string(REGEX REPLACE "\nEXAMPLES?\n.*\nSEE ALSO\n" "\n" prose "${text}")
            string(REPEAT "[^\r\n]" 81 wide)
            string(REGEX MATCH "\n${wide}[^\n]*" line "${prose}")
            check("NOT;line" "${file} has a line over 80 columns:${line}")
        endif()
        if(file MATCHES "^man/")
            check("NOT;text;MATCHES;SIGPIPE|POSIX" "${file} speaks of POSIX")
            check("NOT;text;MATCHES;directory|file-size|address-space" "${file} speaks of what Windows has not")
        endif()
        # The dialogues' pages: how input ends at a console, and typed lines marked.
        if(file MATCHES "^man/" AND NOT file STREQUAL "man/konzol-check.txt")
            string(REGEX MATCHALL "Ctrl-Z and then Enter" said "${text}")
            list(LENGTH said times)
            check("times;EQUAL;1" "${file} says ${times} times how the input ends at a console")
            check("text;MATCHES;\n +> " "${file} does not mark the typed lines")
        endif()
        if(file MATCHES "^man/")
            # Each text the page quotes from its program stands whole on one
            # line, so that a search finds it; and no word is hyphenated.
            set(quote "\"[^\"\n]*\"")
            string(REGEX MATCH "\n([^\"\n]*${quote})*[^\"\n]*\"[^\"\n]*\n" cut "${text}")
            check("NOT;cut" "${file} cuts a quoted text at the end of a line:${cut}")
            string(REGEX MATCH "\n[^\n]*[A-Za-z]-\n" hyphenated "${text}")
            check("NOT;hyphenated" "${file} hyphenates a word:${hyphenated}")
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
    foreach(told IN ITEMS "%ERRORLEVEL%" "$LASTEXITCODE" "Get-Content answers.txt | evenread"
                          "/D=" "/PATH")
        string(FIND "${readme}" "${told}" at)
        check("NOT;at;EQUAL;-1" "README.txt does not show ${told}")
    endforeach()

else()
    # Everything below works on one Wine prefix, as a user's Windows.
    set(drive_c ${BUILD}/wine/drive_c)
    set(menu "${drive_c}/ProgramData/Microsoft/Windows/Start Menu/Programs/konzol")
    set(menu_windows "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\konzol")
    set(key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\konzol")
    set(environment "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment")
    set(default_folder "C:\\Program Files\\konzol")
    string(REPLACE "/" "\\" installer_exe "Z:${shipped}/${name}.exe")

    # Wine now and then fails to start a program, which then ends with status
    # 1 and says nothing: such a start is made again. What it says goes to a
    # file, not a pipe: the desktop process that a window makes Wine start
    # would hold a pipe open for minutes.
    set(said_file ${BUILD}/shipped/wine-said)
    function(wine out status)
        foreach(attempt RANGE 1 3)
            execute_process(COMMAND ${WINE} ${ARGN} INPUT_FILE /dev/null RESULT_VARIABLE result
                            OUTPUT_FILE ${said_file} ERROR_FILE ${said_file})
            file(READ ${said_file} said)
            if(result EQUAL 0 OR NOT said STREQUAL "")
                break()
            endif()
            message(NOTICE "Wine said nothing and ended with ${result}: started again")
        endforeach()
        set(${out} "${said}" PARENT_SCOPE)
        set(${status} ${result} PARENT_SCOPE)
    endfunction()
    function(wine_run)
        wine(said status ${ARGN})
        check("status;EQUAL;0" "${ARGN} ended with ${status}:\n${said}")
    endfunction()
    function(unix_path folder out)
        string(REGEX REPLACE "^C:" "${drive_c}" folder "${folder}")
        string(REPLACE "\\" "/" folder "${folder}")
        set(${out} "${folder}" PARENT_SCOPE)
    endfunction()

    function(read_path out)
        wine(said status reg query ${environment} /v Path)
        string(REPLACE "\r" "" said "${said}")
        if(NOT said MATCHES "\n    Path    REG_EXPAND_SZ    ([^\n]*)\n")
            message(FATAL_ERROR "PATH is no longer a REG_EXPAND_SZ:\n${said}")
        endif()
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    endfunction()
    # Through a file: a command line could not hold the longest PATH.
    function(write_path value)
        string(HEX "${value}" hex)
        string(REGEX REPLACE "(..)" "\\1," hex "${hex}")
        string(REPLACE "HKLM" "HKEY_LOCAL_MACHINE" section "${environment}")
        file(WRITE ${drive_c}/konzol-path.reg "REGEDIT4\r\n\r\n[${section}]\r\n\"Path\"=hex(2):${hex}00\r\n")
        wine_run(reg import "C:\\konzol-path.reg")
        file(REMOVE ${drive_c}/konzol-path.reg)
    endfunction()
    function(expect_path expected when)
        read_path(path)
        if(NOT path STREQUAL expected)
            string(LENGTH "${expected}" expected_length)
            string(LENGTH "${path}" length)
            message(FATAL_ERROR "${when}, PATH holds ${length} characters, not ${expected_length}:\n"
                                "${path}\nnot\n${expected}")
        endif()
    endfunction()
    function(installed_at out)
        wine(said status reg query ${key} /v InstallLocation)
        string(REPLACE "\r" "" said "${said}")
        set(${out} "" PARENT_SCOPE)
        if(status EQUAL 0 AND said MATCHES "InstallLocation    REG_SZ    ([^\n]*)\n")
            set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
        endif()
    endfunction()

    # As a user types it at cmd: /D= last and unquoted, blanks and all; the
    # status it ends with is the one named, 0 where none is. A | stands for
    # a ;, which would divide a CMake list.
    function(run_installer_ending wanted)
        string(JOIN " " arguments ${ARGN})
        string(REPLACE "&" "^&" arguments "${arguments}")
        string(REPLACE "|" ";" arguments "${arguments}")
        file(WRITE ${drive_c}/konzol-install.bat "@\"${installer_exe}\" ${arguments}\r\n")
        if(wanted EQUAL 0)
            wine_run(cmd /c "C:\\konzol-install.bat")
        else()
            execute_process(COMMAND ${WINE} cmd /c "C:\\konzol-install.bat" INPUT_FILE /dev/null
                            RESULT_VARIABLE status OUTPUT_FILE ${said_file} ERROR_FILE ${said_file})
            check("status;EQUAL;wanted" "the install ${ARGN} ended with ${status}, not ${wanted}")
        endif()
        file(REMOVE ${drive_c}/konzol-install.bat)
    endfunction()
    function(run_installer)
        run_installer_ending(0 ${ARGN})
    endfunction()
    # The uninstaller copies itself away and goes on after it has returned.
    function(uninstall folder)
        unix_path("${folder}" unix)
        wine_run("${folder}\\Uninstall.exe" /S)
        # The uninstaller runs on from a copy of itself, after its start has
        # returned; on a loaded machine that can take half a minute.
        foreach(wait RANGE 240)
            if(NOT EXISTS "${unix}" AND NOT EXISTS "${menu}")
                break()
            endif()
            execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.5)
        endforeach()
    endfunction()
    function(expect_installed folder)
        unix_path("${folder}" unix)
        foreach(program IN LISTS programs)
            check("EXISTS;${unix}/bin/${program}.exe" "the installer put no ${folder}\\bin\\${program}.exe")
            check("EXISTS;${menu}/${program}.lnk" "the installer made no Start-menu entry for ${program}")
        endforeach()
        check("EXISTS;${unix}/bin/konzol-check.exe" "the installer put no ${folder}\\bin\\konzol-check.exe")
        foreach(file IN ITEMS README.txt LICENSE.txt man/evenread.txt Uninstall.exe)
            check("EXISTS;${unix}/${file}" "the installer put no ${file}")
        endforeach()
        installed_at(at)
        check("at;STREQUAL;folder" "the Uninstall key names \"${at}\", not ${folder}")
    endfunction()
    function(expect_gone folder)
        unix_path("${folder}" unix)
        check("NOT;EXISTS;${unix}" "the uninstaller left ${folder}")
        check("NOT;EXISTS;${menu}" "the uninstaller left the Start-menu entries")
        wine(said status reg query ${key})
        check("NOT;status;EQUAL;0" "the uninstaller left its registry key")
    endfunction()

    # What a run cut short left is cleared away, by hand.
    wine(said status reg delete ${key} /f)
    file(REMOVE_RECURSE ${drive_c}/konzol-test "${drive_c}/konzol test (1) & 2" ${drive_c}/konzol-moved
         ${drive_c}/konzol-theirs "${drive_c}/konzol;test" "${drive_c}/Program Files/konzol" "${menu}")
    # A run cut short leaves PATH as it found it, to be given back here.
    set(saved ${BUILD}/wine-path-before-installer)
    if(EXISTS ${saved})
        file(READ ${saved} original)
        write_path("${original}")
    endif()
    read_path(original)
    file(WRITE ${saved} "${original}")
    string(FIND "${original}" "konzol" at)
    check("at;EQUAL;-1" "PATH names konzol before the installer has run:\n${original}")
endif()

if(STEP STREQUAL installer)
    set(folder "C:\\konzol-test")
    unix_path("${folder}" unix)
    run_installer(/S /PATH /D=${folder})
    expect_installed("${folder}")
    expect_path("${original};${folder}\\bin" "after the install")

    file(WRITE ${shipped}/answers "7\n12\n")
    execute_process(COMMAND ${WINE} ${folder}\\bin\\evenread.exe
                    INPUT_FILE ${shipped}/answers OUTPUT_FILE ${said_file} RESULT_VARIABLE status)
    file(READ ${said_file} out)
    # Its line ends are checked elsewhere: here the dialogue.
    string(REPLACE "\r" "" out "${out}")
    set(expected "Ez a progi csak paros szamokat enged beolvasni\nA bekerdezett paros szam: 12\n")
    check("out;STREQUAL;expected;AND;status;EQUAL;0"
          "the installed evenread wrote \"${out}\" and ended with ${status}")

    uninstall("${folder}")
    expect_gone("${folder}")
    expect_path("${original}" "after the uninstall")

elseif(STEP STREQUAL installer-path)
    # PATHs of every length around NSIS's 1,024 characters and far past it,
    # each holding entries that begin as the installer's own does. In the
    # list of them, each PATH's own separators stand as |.
    set(folder "C:\\konzol-test")
    set(neighbours "${folder}\\bin-old|C:\\konzol-test\\bi|${folder}")
    set(cases)
    foreach(length IN ITEMS 200 1022 1500 4000)
        set(path "%SystemRoot%\\system32|${neighbours}")
        string(LENGTH "${path}" now)
        math(EXPR room "${length} - ${now} - 4")
        while(room GREATER 0)
            if(room GREATER 30)
                set(room 30)
            endif()
            string(REPEAT "x" ${room} entry)
            string(APPEND path "|C:\\${entry}")
            string(LENGTH "${path}" now)
            math(EXPR room "${length} - ${now} - 4")
        endwhile()
        # What is left, too little for an entry, lengthens the last one.
        math(EXPR room "${length} - ${now}")
        if(room GREATER 0)
            string(REPEAT "x" ${room} entry)
            string(APPEND path "${entry}")
        endif()
        list(APPEND cases "${path}")
    endforeach()
    # One that ends with a separator, and one that holds the entry's
    # neighbour last, where a search for the entry as text would stop.
    list(APPEND cases "%SystemRoot%\\system32|${neighbours}|" "%SystemRoot%\\system32|${folder}\\bin-old")
    # And one that the entry would take past what Windows allows: it is left
    # as it was, and the programs are installed all the same.
    string(REPEAT "C:\\xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx|" 963 longest)
    string(APPEND longest "%SystemRoot%\\system32")
    list(APPEND cases "${longest}")
    string(REPLACE "|" ";" longest_path "${longest}")
    foreach(path IN LISTS cases)
        string(REPLACE "|" ";" path "${path}")
        string(LENGTH "${path}" length)
        message(NOTICE "PATH of ${length} characters")
        write_path("${path}")
        # PATH too long to take the entry: installed, and status 4 says PATH was not changed.
        set(ending 0)
        if(path STREQUAL longest_path)
            set(ending 4)
        endif()
        run_installer_ending(${ending} /S /PATH /D=${folder})
        if(path STREQUAL longest_path)
            set(expected "${path}")
        elseif(path MATCHES ";$")
            set(expected "${path}${folder}\\bin;")
        else()
            set(expected "${path};${folder}\\bin")
        endif()
        expect_path("${expected}" "after the install on a PATH of ${length} characters")
        run_installer_ending(${ending} /S /PATH /D=${folder})
        expect_path("${expected}" "after a second install on a PATH of ${length} characters")
        uninstall("${folder}")
        expect_gone("${folder}")
        expect_path("${path}" "after the uninstall on a PATH of ${length} characters")
    endforeach()

elseif(STEP STREQUAL installer-again)
    # Folders the install makes, under a name that cmd would cut at its blanks
    # and run apart at its & and parentheses.
    set(folder "C:\\konzol test (1) & 2\\deep\\konzol")
    run_installer(/S /PATH /D=${folder})
    expect_installed("${folder}")
    expect_path("${original};${folder}\\bin" "after the install")
    file(WRITE ${shipped}/answers "7\n12\n")
    execute_process(COMMAND ${WINE} ${RUN_SHORTCUT} "${menu_windows}\\evenread.lnk"
                    INPUT_FILE ${shipped}/answers OUTPUT_FILE ${said_file}
                    ERROR_FILE ${said_file}.err RESULT_VARIABLE status)
    file(READ ${said_file} out)
    file(READ ${said_file}.err err)
    string(REPLACE "\r" "" out "${out}")
    set(expected "Ez a progi csak paros szamokat enged beolvasni\nA bekerdezett paros szam: 12\n")
    string(FIND "${out}" "${expected}" at)
    check("at;EQUAL;0;AND;status;EQUAL;0"
          "the Start-menu entry wrote \"${out}\", said \"${err}\" and ended with ${status}")

    # Again without a folder: the same one, its PATH entry kept, one key.
    run_installer(/S)
    unix_path("${default_folder}" unix_default)
    check("NOT;EXISTS;${unix_default}" "a second install went to ${default_folder}")
    expect_installed("${folder}")
    expect_path("${original};${folder}\\bin" "after a second install")

    # Elsewhere: the install before it is taken away whole.
    set(moved "C:\\konzol-moved")
    run_installer(/S /D=${moved})
    expect_installed("${moved}")
    unix_path("C:\\konzol test (1) & 2" unix_first)
    check("NOT;EXISTS;${unix_first}" "an install elsewhere left the one before it")
    expect_path("${original};${moved}\\bin" "after an install elsewhere")

    uninstall("${moved}")
    expect_gone("${moved}")
    expect_path("${original}" "after the uninstall")
elseif(STEP STREQUAL installer-theirs)
    # The user's own files where the installer writes files of those names.
    set(theirs README.txt LICENSE.txt Uninstall.exe bin/evenread.exe)
    function(put_theirs unix)
        foreach(file IN LISTS theirs)
            file(WRITE "${unix}/${file}" "the user's own ${file}\n")
        endforeach()
    endfunction()
    function(expect_theirs unix when)
        foreach(file IN LISTS theirs)
            set(text "")
            if(EXISTS "${unix}/${file}")
                file(READ "${unix}/${file}" text)
            endif()
            check("text;STREQUAL;the user's own ${file}\n" "${when}, ${unix}/${file} holds \"${text}\"")
        endforeach()
    endfunction()

    # Into a folder of theirs: the install goes into a konzol folder inside it.
    set(folder "C:\\konzol-theirs")
    unix_path("${folder}" unix)
    file(REMOVE_RECURSE "${unix}")
    put_theirs("${unix}")
    run_installer(/S /PATH /D=${folder})
    expect_theirs("${unix}" "after an install into their folder")
    expect_installed("${folder}\\konzol")
    expect_path("${original};${folder}\\konzol\\bin" "after an install into their folder")
    # Their file in the install's own folder, and one of its files changed: both stay.
    file(WRITE "${unix}/konzol/notes.txt" "the user's own notes\n")
    file(APPEND "${unix}/konzol/README.txt" "the user's own line\n")
    uninstall("${folder}\\konzol")
    expect_theirs("${unix}" "after the uninstall")
    check("EXISTS;${unix}/konzol/notes.txt" "the uninstall removed the user's notes.txt")
    check("EXISTS;${unix}/konzol/README.txt" "the uninstall removed a README.txt the user changed")
    check("NOT;EXISTS;${unix}/konzol/bin" "the uninstall left its bin folder")
    expect_path("${original}" "after the uninstall")
    file(REMOVE_RECURSE "${unix}")

    # An install's folder removed by hand and made again with files of their
    # own: an install elsewhere leaves it as it is.
    run_installer(/S /D=${folder})
    expect_installed("${folder}")
    file(REMOVE_RECURSE "${unix}")
    put_theirs("${unix}")
    set(moved "C:\\konzol-moved")
    run_installer(/S /D=${moved})
    expect_installed("${moved}")
    expect_theirs("${unix}" "after an install elsewhere")
    uninstall("${moved}")
    expect_gone("${moved}")
    file(REMOVE_RECURSE "${unix}")

    # An entry of their own for the install's bin, made before it: kept by an
    # install without /PATH, one with it, and their uninstalls.
    set(folder "C:\\konzol-test")
    write_path("${original};${folder}\\bin")
    run_installer(/S /D=${folder})
    expect_path("${original};${folder}\\bin" "after an install without /PATH")
    uninstall("${folder}")
    expect_path("${original};${folder}\\bin" "after its uninstall")
    run_installer(/S /PATH /D=${folder})
    uninstall("${folder}")
    expect_path("${original};${folder}\\bin" "after an install with /PATH and its uninstall")
    write_path("${original}")

    # A folder whose name holds ;: installed, PATH untouched, status 3.
    run_installer_ending(3 /S /PATH /D=C:\\konzol|test)
    if(NOT EXISTS "${drive_c}/konzol;test/bin/evenread.exe")
        message(FATAL_ERROR "an install into C:\\konzol;test put no bin\\evenread.exe there")
    endif()
    expect_path("${original}" "after an install into a folder with ;")
    file(WRITE ${drive_c}/konzol-uninstall.bat "@\"C:\\konzol;test\\Uninstall.exe\" /S\r\n")
    wine_run(cmd /c "C:\\konzol-uninstall.bat")
    file(REMOVE ${drive_c}/konzol-uninstall.bat)
    foreach(wait RANGE 60)
        if(NOT EXISTS "${drive_c}/konzol;test")
            break()
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.5)
    endforeach()
    if(EXISTS "${drive_c}/konzol;test")
        message(FATAL_ERROR "the uninstall left C:\\konzol;test")
    endif()

    # A drive's root: nothing installed, status 2.
    run_installer_ending(2 /S /PATH /D=C:\\)
    installed_at(at)
    if(NOT at STREQUAL "")
        message(FATAL_ERROR "an install into C:\\ was made at \"${at}\"")
    endif()
    expect_path("${original}" "after an install into C:\\")

    # No Path value at all: none after the install's entry is taken away.
    wine(said status reg delete ${environment} /v Path /f)
    run_installer(/S /PATH /D=${folder})
    uninstall("${folder}")
    wine(said status reg query ${environment} /v Path)
    write_path("${original}")
    check("NOT;status;EQUAL;0" "the uninstall left a Path value where there was none:\n${said}")
endif()
if(STEP MATCHES "^installer")
    write_path("${original}")
    file(REMOVE ${saved})
endif()
