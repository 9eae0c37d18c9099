# The programs as WebAssembly modules: each bin/<name>.js, a factory that a
# page or node starts, and its WebAssembly beside it, bin/<name>.wasm, which
# a page over http(s) compiles as it streams in. They take the JavaScript
# side of the system seam, and a read that sleeps until the person has typed
# a line (Asyncify).
set(web_js ${PROJECT_SOURCE_DIR}/console/system_web.js)
set(web_main_js ${PROJECT_SOURCE_DIR}/console/system_web_main.js)
set(web_node_js ${PROJECT_SOURCE_DIR}/console/system_web_node.js)
foreach(program IN LISTS PROGRAMS)
    target_link_options(${program} PRIVATE
        -sMODULARIZE=1 -sEXPORT_NAME=konzolProgram -sENVIRONMENT=web,node
        # main is started, and the program ended, by system_web_main.js.
        -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
        # Standard input and output are the seam's, not Emscripten's files.
        -sFILESYSTEM=0
        # Memory grows as the arrays and lines do; when it cannot, new fails.
        -sALLOW_MEMORY_GROWTH=1 -sABORTING_MALLOC=0
        # Only konzol_read sleeps, and only the functions that reach it along
        # direct calls are built to sleep: main, the programs' reads, the
        # console module's, up to its direct call of the standard input's
        # source. No indirect call leads there (Writer's sinks, Reader's
        # other sources and the runtime's handlers never wait).
        -sASYNCIFY=1 "SHELL:-sASYNCIFY_IMPORTS=['konzol_read']" -sASYNCIFY_IGNORE_INDIRECT=1
        "SHELL:--js-library ${web_js}" "SHELL:--post-js ${web_main_js}"
        "SHELL:--extern-post-js ${web_node_js}")
    set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${web_js} ${web_main_js}
                                                                ${web_node_js})
endforeach()
