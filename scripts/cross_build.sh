#!/usr/bin/env bash
# Configures and builds one shipped form of the plug-in in its own build folder:
#
#   scripts/cross_build.sh FORM BUILD_DIR [-DNAME=VALUE ...] [-- TARGET ...]
#
# FORM is win32, win64, linux32 or linux64, or win64-tool: letterwick.exe with the plug-in it
# loads, built with the posix-threads compiler against the libraries of scripts/mingw_deps.sh
# (built first when missing). The build is Release with only the plug-in (no tests, no tools)
# unless the form or -D options say otherwise; the targets after "--" are built in place of
# everything.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
    echo "usage: $0 win32|win64|win64-tool|linux32|linux64 BUILD_DIR [-DNAME=VALUE ...]" \
        "[-- TARGET ...]" >&2
    exit 2
fi
form=$1
build_dir=$2
shift 2

case "$form" in
    win32) toolchain=cmake/toolchains/mingw-w64-i686.cmake ;;
    win64 | win64-tool) toolchain=cmake/toolchains/mingw-w64-x86_64.cmake ;;
    linux32) toolchain=cmake/toolchains/linux-i386.cmake ;;
    linux64) toolchain= ;;
    *)
        echo "$0: unknown form '$form'" >&2
        exit 2
        ;;
esac

options=()
targets=()
while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then
        shift
        targets=("$@")
        break
    fi
    options+=("$1")
    shift
done

configure=(cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
    -DLETTERWICK_TESTS=OFF -DLETTERWICK_TOOLS=OFF -DLETTERWICK_BENCH=OFF
    -DLETTERWICK_FUZZ=OFF -DLETTERWICK_SANITIZE=OFF)
[ -z "$toolchain" ] || configure+=("-DCMAKE_TOOLCHAIN_FILE=$PWD/$toolchain")
if [ "$form" = win64-tool ]; then
    deps=$(bash scripts/mingw_deps.sh x86_64-w64-mingw32)
    # A build folder configured with other versions keeps their paths in its cache: start anew.
    if [ "$(cat "$build_dir/mingw_deps" 2>/dev/null)" != "$deps" ]; then
        rm -f "$build_dir/CMakeCache.txt"
        mkdir -p "$build_dir"
        echo "$deps" >"$build_dir/mingw_deps"
    fi
    configure+=(-DLETTERWICK_TOOLS=ON -DLETTERWICK_MINGW_THREADS=posix
        "-DLETTERWICK_MINGW_DEPS=$deps")
fi
# Later -D options win over the defaults above.
mkdir -p "$(dirname "$build_dir")"
"${configure[@]}" ${options[@]+"${options[@]}"} >"$build_dir.configure.log" 2>&1 || {
    cat "$build_dir.configure.log" >&2
    echo "$0: configuring $form in $build_dir failed" >&2
    exit 1
}

build=(cmake --build "$build_dir")
[ ${#targets[@]} -eq 0 ] || build+=(--target "${targets[@]}")
"${build[@]}"
