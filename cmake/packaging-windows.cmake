# The Windows download: `cpack -G ZIP` makes pila-<version>-win64.zip, a folder of pila.exe,
# stripped of the static runtime's debug sections, its licence, a few lines on using it in
# Italian and in English, and the manual pages as text in both languages.

# Text files with Windows' line ends, which every editor there shows right. UTF8_BOM is for a
# text that is not plain ASCII: without a byte order mark, older Notepads read UTF-8 in the
# system's own code page.
function(pila_install_windows_text source name)
  file(READ ${PROJECT_SOURCE_DIR}/${source} text)
  string(CONFIGURE "${text}" text @ONLY)
  string(REPLACE "\n" "\r\n" text "${text}")
  if("UTF8_BOM" IN_LIST ARGN)
    string(ASCII 239 187 191 bom)
    string(PREPEND text "${bom}")
  endif()
  file(WRITE ${PROJECT_BINARY_DIR}/${name} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  install(FILES ${PROJECT_BINARY_DIR}/${name} DESTINATION .)
endfunction()

pila_install_windows_text(LICENSE LICENSE.txt)
pila_install_windows_text(packaging/LEGGIMI-windows.txt.in LEGGIMI.txt UTF8_BOM)
pila_install_windows_text(packaging/README-windows.txt.in README.txt)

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
