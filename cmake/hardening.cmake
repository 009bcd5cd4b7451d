# The hardening that Debian gives its own packages, for the program, wherever the toolchain has
# it: a position-independent executable, read-only relocations bound at start, a stack protector
# and, where optimising, the checked forms of the C library's functions.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

check_pie_supported(LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  set_target_properties(pila PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()

# Linked with it too, for the toolchains whose protector lives in a library of its own (MinGW).
check_cxx_compiler_flag(-fstack-protector-strong PILA_HAS_STACK_PROTECTOR)
if(PILA_HAS_STACK_PROTECTOR)
  target_compile_options(pila PRIVATE -fstack-protector-strong)
  target_link_options(pila PRIVATE -fstack-protector-strong)
endif()

check_linker_flag(CXX "LINKER:-z,relro,-z,now" PILA_HAS_BIND_NOW)
if(PILA_HAS_BIND_NOW)
  target_link_options(pila PRIVATE "LINKER:-z,relro,-z,now")
endif()

# glibc warns when _FORTIFY_SOURCE comes without optimisation; some compilers define it already.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32)
  target_compile_options(pila PRIVATE
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
