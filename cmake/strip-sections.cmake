# Run by CPack on each tree it is about to package, after its own strip: that keeps the .comment
# and .note sections, which Debian's packages leave out, as dh_strip does.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/pila")
list(FILTER programs INCLUDE REGEX "/bin/pila$")
if(NOT programs)
  message(FATAL_ERROR "no bin/pila in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
  execute_process(
    COMMAND "${CPACK_PILA_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
