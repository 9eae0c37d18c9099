# The programs as WebAssembly modules: each bin/<name>.js with its WebAssembly
# inside (a page opened from a file can load no .wasm beside it), a factory
# that a page or node starts. They take the JavaScript side of the
# system seam, and a read that sleeps until the person has typed a line
# (Asyncify).
set(web_js ${PROJECT_SOURCE_DIR}/console/system_web.js)
set(web_main_js ${PROJECT_SOURCE_DIR}/console/system_web_main.js)
set(web_node_js ${PROJECT_SOURCE_DIR}/console/system_web_node.js)
foreach(program IN LISTS PROGRAMS)
    target_link_options(${program} PRIVATE
        -sMODULARIZE=1 -sEXPORT_NAME=konzolProgram -sENVIRONMENT=web,node -sSINGLE_FILE=1
        # main is started, and the program ended, by system_web_main.js.
        -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
        # Standard input and output are the seam's, not Emscripten's files.
        -sFILESYSTEM=0
        # Memory grows as the arrays and lines do; when it cannot, new fails.
        -sALLOW_MEMORY_GROWTH=1 -sABORTING_MALLOC=0
        -sASYNCIFY=1 "SHELL:-sASYNCIFY_IMPORTS=['konzol_read']"
        "SHELL:--js-library ${web_js}" "SHELL:--post-js ${web_main_js}"
        "SHELL:--extern-post-js ${web_node_js}")
    set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${web_js} ${web_main_js}
                                                                ${web_node_js})
endforeach()
