#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing. Safe to run
# again. `setup.sh` alone installs what building and testing on this machine needs;
# `setup.sh --shipping` adds the cross compilers, Wine and the 32-bit libraries that the
# shipping checks use (those that cannot be installed are skipped by the checks, with a word),
# and builds once the libraries letterwick.exe needs for 64-bit Windows (scripts/mingw_deps.sh).
set -euo pipefail

required=(
    cmake ninja-build g++ pkg-config
    libstb-dev libutfcpp-dev libcli11-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev libpixman-1-dev
    libfreetype-dev libpugixml-dev libharfbuzz-dev fonts-dejavu-core fonts-inter
    clang libclang-rt-14-dev clang-format valgrind
    binutils zip unzip python3
)
shipping=(g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 g++-mingw-w64-x86-64-posix
    libz-mingw-w64-dev g++-multilib)
shipping_optional=(wine64)
# The 32-bit Windows DLL under Wine, the 32-bit Linux test suite and its benchmarks
# (scripts/bench.sh --forms).
i386_optional=(wine32:i386 libgtest-dev:i386 libgmock-dev:i386 libfreetype-dev:i386
    libharfbuzz-dev:i386 libbenchmark-dev:i386 libpixman-1-dev:i386)

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
updated=false

missing() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            echo "$package"
    done
}

install() {
    [ $# -gt 0 ] || return 0
    echo "Installing: $*"
    if [ "$updated" = false ]; then
        "${as_root[@]}" apt-get update -qq
        updated=true
    fi
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq \
        --no-install-recommends "$@"
}

mapfile -t wanted < <(missing "${required[@]}")
install "${wanted[@]}"

if [ "${1:-}" = "--shipping" ]; then
    mapfile -t wanted < <(missing "${shipping[@]}")
    install "${wanted[@]}"
    mapfile -t wanted < <(missing "${shipping_optional[@]}")
    install "${wanted[@]}" || echo "Could not install ${wanted[*]}: its checks will be skipped"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${as_root[@]}" dpkg --add-architecture i386
        updated=false
    fi
    mapfile -t wanted < <(missing "${i386_optional[@]}")
    install "${wanted[@]}" || echo "Could not install ${wanted[*]}: its checks will be skipped"
    # FreeType and HarfBuzz for letterwick.exe, from Debian's sources; cached.
    bash "$(dirname "$0")/mingw_deps.sh" x86_64-w64-mingw32 >/dev/null
fi

# The plug-in compiles pugixml from Debian's own source (cmake/Pugixml.cmake): fetched once into
# the cache here, where CMake then finds it for every preset and toolchain.
bash "$(dirname "$0")/debian_source.sh" libpugixml-dev >/dev/null
