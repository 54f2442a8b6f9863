# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the POSIX threads
# variant, whose libstdc++ has std::thread):
#   cmake -S . -B build/windows --toolchain cmake/mingw-w64.cmake
# The programs link the C and C++ run-time libraries statically, so a .exe
# runs with no MinGW DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LF_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LF_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LF_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LF_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LF_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread inside every program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
