# Build for WebAssembly with Emscripten as Debian packages it (package emscripten).
find_program(KONZOL_EMCC emcc REQUIRED)
file(REAL_PATH ${KONZOL_EMCC} emcc_real)
get_filename_component(emscripten_root ${emcc_real} DIRECTORY)
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
# emcc's optimiser runs on node and needs Debian's acorn, which a node that is
# not Debian's own does not find by itself.
if(EXISTS /usr/share/nodejs/acorn)
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
