# The Windows download: `cpack -G ZIP` makes pila-<version>-win64.zip, a folder of pila.exe,
# stripped of the static runtime's debug sections, its licence and a few lines on using it.

# Text files with Windows' line ends, which every editor there shows right.
function(pila_install_windows_text source name)
  file(READ ${PROJECT_SOURCE_DIR}/${source} text)
  string(CONFIGURE "${text}" text @ONLY)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${PROJECT_BINARY_DIR}/${name} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  install(FILES ${PROJECT_BINARY_DIR}/${name} DESTINATION .)
endfunction()

pila_install_windows_text(LICENSE LICENSE.txt)
pila_install_windows_text(packaging/README-windows.txt.in README.txt)

set(CPACK_PACKAGE_VENDOR "The pila authors")
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
include(CPack)
