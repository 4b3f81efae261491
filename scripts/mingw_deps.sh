#!/usr/bin/env bash
# Prints the folder holding the libraries the letterwick command needs, built for a MinGW-w64
# target, building them first when they are not there yet:
#
#   bash scripts/mingw_deps.sh TRIPLE      e.g. x86_64-w64-mingw32
#
# Debian packages zlib for MinGW (libz-mingw-w64-dev) but not FreeType or HarfBuzz: those
# are built from Debian's own source packages of the versions installed here
# (scripts/debian_source.sh), as static libraries, so that letterwick.exe needs no DLL beside
# it. Only what the command uses is built: FreeType reads TrueType and OpenType (and gzip-packed
# fonts, through zlib) without PNG, bzip2, Brotli or HarfBuzz; HarfBuzz is its one-unit build
# (src/harfbuzz.cc) with its own Unicode tables. The result goes into the cache
# (LETTERWICK_DEPS_CACHE, by default ~/.cache/letterwick), in a folder named after the target
# and the versions, so a later call, or a new version, finds or makes its own.
set -euo pipefail
cd "$(dirname "$0")/.."

triple="${1:?usage: mingw_deps.sh TRIPLE (i686-w64-mingw32 or x86_64-w64-mingw32)}"
case "$triple" in
    i686-w64-mingw32) toolchain=$PWD/cmake/toolchains/mingw-w64-i686.cmake ;;
    x86_64-w64-mingw32) toolchain=$PWD/cmake/toolchains/mingw-w64-x86_64.cmake ;;
    *)
        echo "mingw_deps.sh: unknown target $triple" >&2
        exit 2
        ;;
esac
cache="${LETTERWICK_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/letterwick}"

freetype_src=$(bash scripts/debian_source.sh libfreetype-dev)
harfbuzz_src=$(bash scripts/debian_source.sh libharfbuzz-dev)
key="$(basename "$freetype_src")-$(basename "$harfbuzz_src")"
# Built with the posix-threads compiler, as the command is
# (cmake/toolchains/mingw-w64-common.cmake).
prefix="$cache/mingw/$triple-posix/$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

cxx=$triple-g++-posix
ar=$triple-ar
[ -f "/usr/$triple/lib/libz.a" ] || {
    echo "mingw_deps.sh: no zlib for $triple (libz-mingw-w64-dev)" >&2
    exit 1
}

work=$(mktemp -d "$cache/mingw-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"

echo "mingw_deps.sh: building FreeType for $triple from $freetype_src" >&2
cmake -S "$freetype_src" -B "$work/freetype" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DLETTERWICK_MINGW_THREADS=posix \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >"$work/freetype.log" 2>&1 || {
    cat "$work/freetype.log" >&2
    exit 1
}
cmake --build "$work/freetype" --target install >>"$work/freetype.log" 2>&1 || {
    tail -n 40 "$work/freetype.log" >&2
    exit 1
}

echo "mingw_deps.sh: building HarfBuzz for $triple from $harfbuzz_src" >&2
mkdir -p "$work/harfbuzz" "$prefix/include/harfbuzz"
"$cxx" -std=c++11 -O2 -w -fno-exceptions -fno-rtti -fno-threadsafe-statics -DNDEBUG \
    -c "$harfbuzz_src/src/harfbuzz.cc" -o "$work/harfbuzz/harfbuzz.o"
"$ar" rcs "$prefix/lib/libharfbuzz.a" "$work/harfbuzz/harfbuzz.o"
# The public headers are the .h ones; the .hh are HarfBuzz's own.
cp "$harfbuzz_src"/src/hb.h "$harfbuzz_src"/src/hb-*.h "$prefix/include/harfbuzz/"
hb_version=$(sed -n 's/^#define HB_VERSION_STRING "\(.*\)"/\1/p' "$harfbuzz_src/src/hb-version.h")
cat >"$prefix/lib/pkgconfig/harfbuzz.pc" <<EOF
prefix=$prefix
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: harfbuzz
Description: HarfBuzz text shaping library, one-unit static build for $triple
Version: $hb_version
Cflags: -I\${includedir}/harfbuzz
Libs: -L\${libdir} -lharfbuzz
EOF

touch "$prefix/.complete"
echo "$prefix"
