# Cross-compiles d88cut.exe for 64-bit Windows with Debian's MinGW-w64
# (package g++-mingw-w64-x86-64). The executable is linked statically, so it
# needs no MinGW runtime DLLs beside it.
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(D88CUT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${D88CUT_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${D88CUT_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${D88CUT_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${D88CUT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

find_program(D88CUT_WINE wine)
if(D88CUT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${D88CUT_WINE})
endif()
