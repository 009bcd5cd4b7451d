# The Windows download: `cpack -G ZIP` makes pila-<version>-win64.zip, a folder of pila.exe,
# stripped of the static runtime's debug sections, its licence, and a few lines on using it in
# Italian and in English.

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

set(CPACK_PACKAGE_VENDOR "The pila authors")
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
include(CPack)
