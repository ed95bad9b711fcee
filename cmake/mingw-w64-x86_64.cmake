# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# C++20's threads and std::filesystem need). The programs are linked statically, so that
# they run with no DLL beside them; they run here under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mi_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mi_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mi_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mi_mingw}-windres)

# Headers and libraries from the cross tree only; the build machine's tools from its own.
# Header-only packages found on the build machine (nlohmann-json) are searched there too.
set(CMAKE_FIND_ROOT_PATH /usr/${mi_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The programs, the table tool that makes the tables during the build and the tests run
# under wine, with one prefix of their own in the build folder and its messages quiet.
set(CMAKE_CROSSCOMPILING_EMULATOR
  /usr/bin/env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all /usr/lib/wine/wine64)
