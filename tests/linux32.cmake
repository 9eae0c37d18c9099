# The 32-bit programs' tests: the tests built for this machine run them, and
# compare them with this machine's own where they compare (random inputs).
konzol_host_tests()
konzol_program_tests(linux32 tests)
foreach(test IN LISTS tests)
    add_test(NAME Linux32.${test} COMMAND ${host}/bin/${test})
    set_tests_properties(Linux32.${test} PROPERTIES
                         ENVIRONMENT "KONZOL_PROGRAM_DIR=${CMAKE_BINARY_DIR}/bin" TIMEOUT 1200)
endforeach()
