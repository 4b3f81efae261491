#!/usr/bin/env bash
# Checks one built plug-in library the way the engine will meet it:
#
#   scripts/cross_check_library.sh FORM LIBRARY
#
# FORM is win32, win64, linux32 or linux64. The library must be of that form, export exactly the
# ten AGS_ entry points under their plain names, and need nothing that the player's system may
# lack: on Windows only system DLLs (the C and C++ runtimes are linked in), on Linux only libc,
# libm, libstdc++ and libgcc_s, in versions old enough for the bundles' older systems.
set -euo pipefail

# The newest symbol versions a Linux library may need: glibc 2.29 (2019) and the libstdc++ of
# GCC 5 (2015). Raise them only knowing that older players' systems then cannot load the game.
max_glibc=2.29
max_glibcxx=3.4.21

if [ $# -ne 2 ]; then
    echo "usage: $0 win32|win64|linux32|linux64 LIBRARY" >&2
    exit 2
fi
form=$1
library=$2

expected_exports="AGS_EditorLoadGame
AGS_EditorProperties
AGS_EditorSaveGame
AGS_EditorShutdown
AGS_EditorStartup
AGS_EngineOnEvent
AGS_EngineShutdown
AGS_EngineStartup
AGS_GetPluginName
AGS_PluginV2"

problems=()
problem() { problems+=("$1"); }

# Names that are not the ten, and names missing from the ten, in one message each.
compare_exports() {
    local actual=$1
    local extra missing
    extra=$(comm -13 <(echo "$expected_exports") <(echo "$actual") | paste -sd' ')
    missing=$(comm -23 <(echo "$expected_exports") <(echo "$actual") | paste -sd' ')
    [ -z "$extra" ] || problem "exports more than the ten entry points: $extra"
    [ -z "$missing" ] || problem "does not export: $missing"
}

check_windows() {
    local format=$1
    local dump
    dump=$(objdump -p "$library" 2>&1) || {
        problem "is not a file objdump reads"
        return
    }
    grep -q "file format $format\$" <<<"$dump" || problem "is not $format"

    local module
    module=$(awk '/^Name[ \t]/ { print $NF; exit }' <<<"$dump")
    [ "$module" = "AGSLetterwick.dll" ] || problem "names its module '$module'"

    # The names between the name table's heading and the next blank line.
    local exports
    exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
                   on && NF == 0 { exit }
                   on { print $NF }' <<<"$dump" | LC_ALL=C sort)
    compare_exports "$exports"

    local imports dll
    imports=$(awk '/DLL Name:/ { print $3 }' <<<"$dump" | sort -u)
    for dll in $imports; do
        case "${dll,,}" in
            kernel32.dll | user32.dll | msvcrt.dll | advapi32.dll | ntdll.dll) ;;
            *) problem "needs $dll, which a player's Windows may not have" ;;
        esac
    done
}

check_linux() {
    local class=$1 machine=$2
    local header
    header=$(readelf -h "$library" 2>&1) || {
        problem "is not an ELF file"
        return
    }
    grep -q "Class: *$class\$" <<<"$header" || problem "is not $class"
    grep -q "Machine: *$machine\$" <<<"$header" || problem "is not for $machine"

    local exports
    exports=$(nm -D --defined-only "$library" | awk '{ print $NF }' | LC_ALL=C sort)
    compare_exports "$exports"

    local needed lib
    needed=$(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    for lib in $needed; do
        case "$lib" in
            libc.so.6 | libm.so.6 | libstdc++.so.6 | libgcc_s.so.1) ;;
            *) problem "needs $lib" ;;
        esac
    done

    # Nothing of ours runs when the engine loads the library: the only start-up entry is the C
    # runtime's own frame_dummy. (A static constructor, or libgcc's processor probe behind
    # __builtin_cpu_supports, would add one.)
    local init_size pointer_size
    init_size=$(readelf -S -W "$library" | awk '$2 == ".init_array" { print $6 }')
    [ -z "$init_size" ] || init_size=$((16#$init_size))
    pointer_size=$([ "$class" = ELF64 ] && echo 8 || echo 4)
    if [ -n "$init_size" ] && [ "$init_size" -gt "$pointer_size" ]; then
        problem "runs $((init_size / pointer_size - 1)) start-up function(s) of its own when loaded"
    fi

    local versions newest
    versions=$(objdump -T "$library" | sed -n 's/.*(\(GLIBC[A-Z]*_[0-9.]*\)).*/\1/p' | sort -u)
    newest=$(sed -n 's/^GLIBC_//p' <<<"$versions" | sort -V | tail -n1)
    if [ -n "$newest" ] && [ "$(printf '%s\n' "$newest" "$max_glibc" | sort -V | tail -n1)" != "$max_glibc" ]; then
        problem "needs glibc $newest ($(objdump -T "$library" |
            awk -v v="(GLIBC_$newest)" '$0 ~ v { print $NF }' | paste -sd' ')), newer than $max_glibc"
    fi
    newest=$(sed -n 's/^GLIBCXX_//p' <<<"$versions" | sort -V | tail -n1)
    if [ -n "$newest" ] && [ "$(printf '%s\n' "$newest" "$max_glibcxx" | sort -V | tail -n1)" != "$max_glibcxx" ]; then
        problem "needs libstdc++ GLIBCXX_$newest, newer than GLIBCXX_$max_glibcxx"
    fi
}

if [ ! -f "$library" ]; then
    echo "$library: missing" >&2
    exit 1
fi
case "$form" in
    win32) check_windows pei-i386 ;;
    win64) check_windows pei-x86-64 ;;
    linux32) check_linux ELF32 "Intel 80386" ;;
    linux64) check_linux ELF64 "Advanced Micro Devices X86-64" ;;
    *)
        echo "$0: unknown form '$form'" >&2
        exit 2
        ;;
esac

if [ ${#problems[@]} -gt 0 ]; then
    for p in "${problems[@]}"; do echo "$library: $p" >&2; done
    exit 1
fi
echo "$library: $form, the ten entry points, nothing needed beyond the system"
