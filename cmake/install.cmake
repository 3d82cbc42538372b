# `cmake --install build --prefix DIR` puts the programs in DIR/bin, their
# manual pages in DIR/share/man/man1, and the example problems, the README
# and docs/ in DIR/share/doc/kadrelo; `cpack` in the build folder makes a
# Debian package of the same files.
include(GNUInstallDirs)

install(TARGETS kadrelo kadrelo-sgf kadrelo-gtp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/kadrelo.1 ${PROJECT_SOURCE_DIR}/docs/man/kadrelo-sgf.1 ${PROJECT_SOURCE_DIR}/docs/man/kadrelo-gtp.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILES_MATCHING PATTERN "*.txt")
# The README with the docs/ it points to, in the same relative places.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.svg" PATTERN "man" EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kadrelo)
set(CPACK_PACKAGE_VENDOR "kadrelo")
set(CPACK_PACKAGE_CONTACT "kadrelo maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exact life-and-death solver for Go problems")
set(CPACK_PACKAGE_DESCRIPTION
    "kadrelo solves one life-and-death problem of Go on a 13x13 board with an\n\
exact alpha-beta search and prints its verdict in Japanese (Shift_JIS).\n\
kadrelo-sgf turns the position of an SGF file into a kadrelo problem and\n\
writes kadrelo's solution back as an SGF tree and an SVG diagram.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Depends line comes from the programs' shared libraries (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
