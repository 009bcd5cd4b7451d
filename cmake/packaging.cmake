# The manual pages and documents that go with the program, and its packages: `cpack -G DEB`
# makes a Debian package of the installed tree, `cpack -G TGZ` a tarball of it.

set(PILA_MAINTAINER "The pila authors <pila@example.org>" CACHE STRING
  "Who answers for the package, as Name <address>")

# Compressed as Debian wants them: -n leaves out the name and time stamp, so that the same text
# always makes the same bytes. Done when configuring, so that any build can be installed.
find_program(PILA_GZIP gzip REQUIRED)
function(pila_install_compressed source destination)
  set(compressed ${PROJECT_BINARY_DIR}/${source}.gz)
  get_filename_component(folder ${compressed} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${PILA_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/${source}
    OUTPUT_FILE ${compressed} COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()

pila_install_compressed(man/pila.1 ${CMAKE_INSTALL_MANDIR}/man1)
pila_install_compressed(man/it/pila.1 ${CMAKE_INSTALL_MANDIR}/it/man1)
pila_install_compressed(packaging/changelog ${CMAKE_INSTALL_DOCDIR})

# The copyright file, in Debian's machine-readable form, carries LICENSE's own words.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" found "${licence}")
set(PILA_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission is hereby granted" start)
string(SUBSTRING "${licence}" ${start} -1 text)
string(STRIP "${text}" text)
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " PILA_LICENSE_TEXT " ${text}")
configure_file(packaging/copyright.in copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_VENDOR "The pila authors")
set(CPACK_PACKAGE_CONTACT "${PILA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive stack of integers, with a menu in Italian")
set(CPACK_PACKAGE_DESCRIPTION
  "pila keeps a last-in, first-out stack of signed 32-bit integers, which the
user changes by choosing from a numbered menu in Italian: push a number, pop
the top of the stack and print it, pop and print every number, or exit. It
reads its answers from standard input, so a script can drive it as well as a
person at a terminal.")
set(CPACK_STRIP_FILES ON)
if(CMAKE_STRIP)
  set(CPACK_PILA_STRIP "${CMAKE_STRIP}")
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip-sections.cmake)
endif()
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
