#!/usr/bin/env bash
# Builds the four shipped forms of the plug-in and the letterwick tool in release, and packs
# them with the game makers' README into build/package/letterwick-<version>.zip:
#
#   AGSLetterwick.dll                 32-bit Windows, for the editor's folder
#   x64/AGSLetterwick.dll             64-bit Windows
#   Linux/lib32/libagsletterwick.so   as the editor's Linux build target expects them
#   Linux/lib64/libagsletterwick.so
#   letterwick                        the tool, 64-bit Linux
#   letterwick.exe                    the tool, 64-bit Windows (loads x64/AGSLetterwick.dll)
#   README                            packaging/README
#   pictures/*.png                    packaging/pictures, which the README shows
#
# Needs g++-mingw-w64-i686-win32, g++-mingw-w64-x86-64-win32, g++-mingw-w64-x86-64-posix,
# libz-mingw-w64-dev, g++-multilib and zip beside the usual build packages (scripts/setup.sh
# --shipping). Prints the zip's path last.
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/package
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
if [ -z "$version" ]; then
    echo "$0: no project version in CMakeLists.txt" >&2
    exit 1
fi
zip_path=$out/letterwick-$version.zip

bash scripts/cross_build.sh win32 "$out/win32"
bash scripts/cross_build.sh win64 "$out/win64"
bash scripts/cross_build.sh linux32 "$out/linux32"
bash scripts/cross_build.sh linux64 "$out/linux64" -DLETTERWICK_TOOLS=ON -- agsletterwick

# The tool is built only where tools/ declares it; a tree without it still gets a package.
tool=
tool_exe=
targets=$(ninja -C "$out/linux64" -t targets all)
if grep -q '^letterwick: ' <<<"$targets"; then
    cmake --build "$out/linux64" --target letterwick
    tool=$out/linux64/tools/letterwick
    bash scripts/cross_build.sh win64-tool "$out/win64-tool" -- letterwick
    tool_exe=$(find "$out/win64-tool" -name letterwick.exe -type f | head -n1)
else
    echo "$0: warning: tools/ has no letterwick target; the package goes without the tool" >&2
fi

stage=$out/stage
rm -rf "$stage" "$zip_path"
mkdir -p "$stage/x64" "$stage/Linux/lib32" "$stage/Linux/lib64"
# Symbols are of no use to players; the exported names stay.
i686-w64-mingw32-strip -o "$stage/AGSLetterwick.dll" "$out/win32/plugin/AGSLetterwick.dll"
x86_64-w64-mingw32-strip -o "$stage/x64/AGSLetterwick.dll" "$out/win64/plugin/AGSLetterwick.dll"
strip --strip-unneeded -o "$stage/Linux/lib32/libagsletterwick.so" \
    "$out/linux32/plugin/libagsletterwick.so"
strip --strip-unneeded -o "$stage/Linux/lib64/libagsletterwick.so" \
    "$out/linux64/plugin/libagsletterwick.so"
[ -z "$tool" ] || strip -o "$stage/letterwick" "$tool"
[ -z "$tool_exe" ] || x86_64-w64-mingw32-strip -o "$stage/letterwick.exe" "$tool_exe"
cp packaging/README "$stage/README"
mkdir -p "$stage/pictures"
cp packaging/pictures/*.png "$stage/pictures/"
chmod 0644 "$stage/AGSLetterwick.dll" "$stage/x64/AGSLetterwick.dll" \
    "$stage"/Linux/lib*/libagsletterwick.so "$stage/README" "$stage"/pictures/*.png
[ -z "$tool" ] || chmod 0755 "$stage/letterwick"
[ -z "$tool_exe" ] || chmod 0755 "$stage/letterwick.exe"

# Entries in a fixed order with no extra file attributes, so two runs pack alike.
(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort |
    zip -q -X -D "../letterwick-$version.zip" -@)
echo "$zip_path"
