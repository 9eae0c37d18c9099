# The manual pages with the release's version and date filled in, in
# KONZOL_PAGES; every rendering and installation of them starts there.
include(${PROJECT_SOURCE_DIR}/cmake/release.cmake)
konzol_read_changelog(${PROJECT_SOURCE_DIR}/packaging/changelog)
set(KONZOL_PAGES ${CMAKE_BINARY_DIR}/pages)
foreach(program IN LISTS INSTALLED)
    configure_file(${PROJECT_SOURCE_DIR}/${program}/${program}.1 ${KONZOL_PAGES}/${program}.1 @ONLY)
endforeach()
