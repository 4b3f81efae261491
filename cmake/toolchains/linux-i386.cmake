# 32-bit Linux on a 64-bit Debian, for the 32-bit engine that Linux game bundles carry:
#   cmake -S . -B build/i386 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-i386.cmake
# Needs g++-multilib; the tests also need the i386 GoogleTest (dpkg --add-architecture i386,
# then libgtest-dev:i386). The result runs here natively, so this is not a cross build as far
# as CMake is concerned: tests run and are discovered as usual.
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# Look for libraries in Debian's i386 multiarch folder, never the 64-bit ones.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
