#!/usr/bin/env bash
# Prints the folder holding Debian's own source of a library, of the same version as the binary
# package installed here, unpacked with Debian's patches applied. Used for what Debian does not
# package for every target we build (MinGW, the plug-in's own copy of a library compiled with
# our flags).
#
#   bash scripts/debian_source.sh BINARY_PACKAGE      e.g. libpugixml-dev
#
# The source is fetched once, through a private apt folder whose deb-src entries name the same
# archives as this machine's deb entries, into the cache (LETTERWICK_DEPS_CACHE, by default
# ~/.cache/letterwick), and found there on every later call. Nothing outside the cache changes.
set -euo pipefail

binary="${1:?usage: debian_source.sh BINARY_PACKAGE}"
cache="${LETTERWICK_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/letterwick}"

# The installed binary package names its source and version; a multi-arch package is asked
# for in the machine's own architecture.
arch=$(dpkg --print-architecture)
read -r source version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' \
    "$binary:$arch" 2>/dev/null || dpkg-query -W -f='${source:Package} ${source:Version}\n' \
    "$binary")
[ -n "${source:-}" ] && [ -n "${version:-}" ] || {
    echo "debian_source.sh: $binary is not installed" >&2
    exit 1
}

target="$cache/src/${source}_${version}"
if [ -f "$target/.complete" ]; then
    echo "$target"
    exit 0
fi

apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
# The same archives as the machine's binary entries, as source entries.
: >"$apt_dir/sources.list"
rm -f "$apt_dir/sources.list.d/"*
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$apt_dir/sources.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/sources.list.d/$(basename "$sources")"
done
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=root"
)

command -v dpkg-source >/dev/null || {
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq \
        --no-install-recommends dpkg-dev >&2
}

work=$(mktemp -d "$cache/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
apt-get -qq "${apt_options[@]}" update >&2
(cd "$work" && apt-get -qq "${apt_options[@]}" source "$source=$version" >&2)
unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[ -n "$unpacked" ] || {
    echo "debian_source.sh: apt-get source $source=$version unpacked nothing" >&2
    exit 1
}
mkdir -p "$cache/src"
rm -rf "$target"
mv "$unpacked" "$target"
touch "$target/.complete"
echo "$target"
