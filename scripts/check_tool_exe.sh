#!/usr/bin/env bash
# Checks letterwick.exe as a game maker's Windows meets it:
#
#   scripts/check_tool_exe.sh EXE
#
# A 64-bit Windows console program that needs only DLLs every Windows has: the C and C++
# runtimes, FreeType, HarfBuzz, pugixml and zlib are linked in.
set -euo pipefail

exe=${1:?usage: check_tool_exe.sh EXE}
dump=$(objdump -p "$exe" 2>&1) || {
    echo "$exe: not a file objdump reads" >&2
    exit 1
}
problems=()
grep -q 'file format pei-x86-64$' <<<"$dump" || problems+=("is not a 64-bit Windows program")
grep -q '^Subsystem[[:space:]]*00000003' <<<"$dump" || problems+=("is not a console program")
imports=$(awk '/DLL Name:/ { print $3 }' <<<"$dump" | sort -u)
for dll in $imports; do
    case "${dll,,}" in
        kernel32.dll | user32.dll | msvcrt.dll | advapi32.dll | ntdll.dll | shell32.dll) ;;
        *) problems+=("needs $dll, which a game maker's Windows may not have") ;;
    esac
done
echo "$exe imports: $(paste -sd' ' <<<"$imports")"
if [ ${#problems[@]} -gt 0 ]; then
    printf '%s: %s\n' "$exe" "${problems[@]}" >&2
    exit 1
fi
