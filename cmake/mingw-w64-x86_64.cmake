# mingw-w64-x86_64.cmake: toolchain file for cross-building the 64-bit Windows program on Linux
# with Debian's MinGW-w64 (g++-mingw-w64-x86-64).
#
# It picks the compilers and confines library and header searches to the MinGW sysroot; where
# SDL comes from is windows.cmake's business, not this file's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingwTriple x86_64-w64-mingw32)
# The posix variant first: the default (win32) variant of GCC 12 has no std::thread or
# std::mutex, which portable module code may use.
find_program(CMAKE_C_COMPILER NAMES ${mingwTriple}-gcc-posix ${mingwTriple}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${mingwTriple}-g++-posix ${mingwTriple}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingwTriple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingwTriple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
