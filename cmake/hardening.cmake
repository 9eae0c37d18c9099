# The optimised build, and so the installed and packaged programs, is
# hardened as Debian builds its packages (dpkg-buildflags); the sanitizer and
# fuzz builds are left as they are. A Windows program stands alone, and the
# web build has no process of its own to harden.
if(EMSCRIPTEN)
    return()
elseif(MINGW)
    # The C++ runtime and its threads are linked in.
    add_link_options(-static)
    return()
elseif(NOT UNIX)
    return()
endif()

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "compiler_has${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
        add_compile_options($<$<CONFIG:Release>:${flag}>)
    endif()
endforeach()
add_compile_definitions($<$<CONFIG:Release>:_FORTIFY_SOURCE=2>)
check_linker_flag(CXX "LINKER:-z,relro,-z,now" linker_has_relro_now)
if(linker_has_relro_now)
    add_link_options($<$<CONFIG:Release>:LINKER:-z,relro,-z,now>)
endif()
