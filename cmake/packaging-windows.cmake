# The Windows download: `cpack -G ZIP` makes pila-<version>-win64.zip, a folder of pila.exe,
# stripped of the static runtime's debug sections, its licence, a few lines on using it in
# Italian and in English, and the manual pages as text in both languages.

# Text files with Windows' line ends, which every editor there shows right. LEGGIMI's source
# starts with UTF-8's byte order mark, since it is not plain ASCII: without one, older Notepads
# read UTF-8 in the system's own code page.
configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(packaging/LEGGIMI-windows.txt.in LEGGIMI.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(packaging/README-windows.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt ${PROJECT_BINARY_DIR}/LEGGIMI.txt
  ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)

# The manual pages as text, MANUAL.txt and MANUALE.txt, made from the pages at every build that
# follows a change to them, so that they cannot fall behind. mandoc and col are on the Linux that
# cross-builds the zip; a build on Windows itself (Visual Studio) has neither, and takes the copies
# kept in man/, which CI checks against a fresh render, so that the zip's notes never name a file
# it lacks.
find_program(PILA_MANDOC mandoc)
find_program(PILA_COL col)
if(PILA_MANDOC AND PILA_COL)
  set(manuals ${PROJECT_BINARY_DIR}/MANUAL.txt ${PROJECT_BINARY_DIR}/MANUALE.txt)
  add_custom_command(
    OUTPUT ${manuals}
    COMMAND ${CMAKE_COMMAND} -D MANDOC=${PILA_MANDOC} -D COL=${PILA_COL} -D OUTPUT_DIR=${PROJECT_BINARY_DIR}
      -P ${PROJECT_SOURCE_DIR}/cmake/manual-text.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/man/pila.1 ${PROJECT_SOURCE_DIR}/man/it/pila.1
      ${PROJECT_SOURCE_DIR}/cmake/manual-text.cmake
    COMMENT "Making the manual pages into MANUAL.txt and MANUALE.txt"
    VERBATIM)
  add_custom_target(pila_manuals ALL DEPENDS ${manuals})
else()
  message(STATUS "mandoc or col was not found: the zip takes man/MANUAL.txt and man/it/MANUALE.txt as they are")
  set(manuals ${PROJECT_SOURCE_DIR}/man/MANUAL.txt ${PROJECT_SOURCE_DIR}/man/it/MANUALE.txt)
endif()
install(FILES ${manuals} DESTINATION .)

set(CPACK_PACKAGE_VENDOR "The pila authors")
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
include(CPack)
