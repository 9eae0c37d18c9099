# How many programs there are, as a word: texts that say it take it from here,
# and the documents' check holds the others to it.
function(program_count_word programs out)
    set(words zero one two three four five six seven eight nine ten eleven twelve)
    list(LENGTH programs count)
    list(LENGTH words known)
    if(count GREATER_EQUAL known)
        message(FATAL_ERROR "${count} programs: give their count a word here")
    endif()
    list(GET words ${count} word)
    set(${out} ${word} PARENT_SCOPE)
endfunction()
