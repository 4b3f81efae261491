# 32-bit Windows, the engine and editor the installer ships:
#   cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake
# Needs Debian's g++-mingw-w64-i686.
#
# Windows 8 and later run only on processors with SSE2, so the build may assume it: drawing
# takes its SSE2 rows without asking (render/glyph_rows.h). The engine is built with another
# compiler, which keeps the stack aligned to 4 bytes only, while GCC takes 16 for granted;
# -mstackrealign realigns it on entry wherever a function keeps vectors on the stack.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LETTERWICK_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_FLAGS_INIT "-msse2 -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mstackrealign")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
