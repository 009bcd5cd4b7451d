# Cross-builds pila for 32-bit ARM Linux with hardware floating point, as on a Raspberry Pi
# (Debian: g++-arm-linux-gnueabihf); qemu-arm (Debian: qemu-user) runs it on another machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file that runs on any such system, and under qemu-arm without an ARM library folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
