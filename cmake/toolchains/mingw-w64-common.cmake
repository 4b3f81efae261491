# Shared part of the MinGW-w64 toolchains; include it after setting LETTERWICK_MINGW_TRIPLE.
#
# Debian's cross compilers come in a posix-threads and a win32-threads variant. The plug-in starts
# no threads, so the win32 variant is enough, and it is the one that needs no libwinpthread: the
# built DLL imports only what every Windows has. The letterwick command bakes on several threads
# (std::thread, which the win32 variant of GCC 12 lacks), so its build chooses posix
# (-DLETTERWICK_MINGW_THREADS=posix); libwinpthread is then linked in like the C++ runtime.
set(LETTERWICK_MINGW_THREADS win32 CACHE STRING "Thread model of the MinGW compiler: win32 or posix")
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${LETTERWICK_MINGW_TRIPLE}-gcc-${LETTERWICK_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${LETTERWICK_MINGW_TRIPLE}-g++-${LETTERWICK_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${LETTERWICK_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${LETTERWICK_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${LETTERWICK_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${LETTERWICK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# stb and UTF8-CPP are header-only and the same for every target, so the host's Debian
# packages serve the cross build too.
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)

# The libraries the letterwick command needs, built for this target by scripts/mingw_deps.sh
# (which prints the folder to name here). Without them only the plug-in is built. pkg-config
# looks only there and in the target's own folder, never at the build machine's libraries.
set(LETTERWICK_MINGW_DEPS "" CACHE PATH "FreeType and HarfBuzz built for this target")
# The compiler checks read this file again in projects of their own, in the same process: they
# must set the same search path, not clear it.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LETTERWICK_MINGW_DEPS LETTERWICK_MINGW_THREADS)
set(ENV{PKG_CONFIG_LIBDIR} /usr/${LETTERWICK_MINGW_TRIPLE}/lib/pkgconfig)
if(LETTERWICK_MINGW_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH ${LETTERWICK_MINGW_DEPS})
    set(ENV{PKG_CONFIG_LIBDIR} "${LETTERWICK_MINGW_DEPS}/lib/pkgconfig:$ENV{PKG_CONFIG_LIBDIR}")
endif()

# The C and C++ runtimes go into each binary, so a DLL or test program needs nothing beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
