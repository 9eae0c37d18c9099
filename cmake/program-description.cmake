# The one-line description of a program, from its manual page's NAME section.
function(program_description source_dir program out)
    file(STRINGS ${source_dir}/${program}/${program}.1 names REGEX "^${program} \\\\- ")
    list(GET names 0 name)
    string(REGEX REPLACE "^${program} \\\\- " "" description "${name}")
    string(REPLACE "\\-" "-" description "${description}")
    set(${out} "${description}" PARENT_SCOPE)
endfunction()
