# Shared part of the MinGW-w64 toolchains; include it after setting LETTERWICK_MINGW_TRIPLE.
#
# Debian's cross compilers come in a posix-threads and a win32-threads variant. The plug-in starts
# no threads, so the win32 variant is enough, and it is the one that needs no libwinpthread: the
# built DLL imports only what every Windows has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${LETTERWICK_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${LETTERWICK_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${LETTERWICK_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${LETTERWICK_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${LETTERWICK_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${LETTERWICK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# stb and UTF8-CPP are header-only and the same for every target, so the host's Debian packages
# serve the cross build too.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)

# The C and C++ runtimes go into each binary, so a DLL or test program needs nothing beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
