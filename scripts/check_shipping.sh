#!/usr/bin/env bash
# Checks what ships: builds the package, then checks every library in it (form, exports, what
# it needs), checks letterwick.exe and runs the tool's tests against it under Wine, checks the
# host interfaces' slots for each platform's layout, drives each shipped library through a real
# font (the Windows ones under Wine) and wants the same result from all,
# builds the plug-in against a second declaration of the engine's header, and runs the test
# suite on 32-bit Linux.
#
# Needs: g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 g++-mingw-w64-x86-64-posix
# libz-mingw-w64-dev g++-multilib zip, and the libraries of scripts/mingw_deps.sh.
# Runs more when these are there, and says what it skipped otherwise: wine64, and with the
# i386 architecture added (dpkg --add-architecture i386): wine32:i386 for the 32-bit DLL,
# libgtest-dev:i386 libgmock-dev:i386 libfreetype-dev:i386 for the 32-bit test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/shipping
font_dir=$PWD/tests/corpus/heaps-el-messiri
font=bmfont_text.fnt
alt_header=tests/alt_header/alt_plugin_header.h
jobs=$(nproc)

passed=0
failed=0
skipped=0
pass() {
    passed=$((passed + 1))
    echo "ok: $1"
}
fail() {
    failed=$((failed + 1))
    echo "FAILED: $1"
}
skip() {
    skipped=$((skipped + 1))
    echo "skipped: $1"
}
# check NAME COMMAND...: runs the command, shows its output, and counts the result.
check() {
    local name=$1
    shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}

mkdir -p "$out"

# Wine, in a prefix of our own inside the build folder. Mono and Gecko are not wanted: they
# would only slow the prefix's first start.
wine64_bin=$(command -v wine64 || true)
[ -n "$wine64_bin" ] || [ ! -x /usr/lib/wine/wine64 ] || wine64_bin=/usr/lib/wine/wine64
wine32_bin=
[ ! -x /usr/lib/wine/wine ] || wine32_bin=/usr/lib/wine/wine
export WINEPREFIX=$PWD/$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
stop_wine() {
    if [ -n "$wine64_bin$wine32_bin" ] && [ -d "$WINEPREFIX" ]; then
        "$(dirname "${wine64_bin:-$wine32_bin}")/wineserver" -k 2>/dev/null || true
    fi
}
trap stop_wine EXIT
# A prefix made by the 32-bit loader could not run 64-bit programs; the 64-bit one makes a
# prefix for both.
if [ -n "$wine64_bin" ] && [ ! -d "$WINEPREFIX" ]; then
    "$wine64_bin" wineboot --init >/dev/null 2>&1 || true
fi

# runner FORM: prints the command that runs a program of that form here, or nothing.
runner() {
    case "$1" in
        linux32 | linux64) echo env ;;
        win32) [ -z "$wine32_bin" ] || echo "$wine32_bin" ;;
        win64) [ -z "$wine64_bin" ] || echo "$wine64_bin" ;;
    esac
}

warnings=(-std=c++17 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Woverloaded-virtual -Werror)

# compile FORM OUTPUT SOURCE [options...]: one of the stand-alone programs of tests/shipping.
compile() {
    local form=$1 output=$2 source=$3
    shift 3
    case "$form" in
        linux64) g++ "${warnings[@]}" -I. "$@" "$source" -o "$output" -ldl ;;
        linux32) g++ -m32 "${warnings[@]}" -I. "$@" "$source" -o "$output" -ldl ;;
        win32) i686-w64-mingw32-g++-win32 "${warnings[@]}" -static -DNOGDI -I. "$@" \
            "$source" -o "$output" ;;
        win64) x86_64-w64-mingw32-g++-win32 "${warnings[@]}" -static -DNOGDI -I. "$@" \
            "$source" -o "$output" ;;
    esac
}

echo "== the package"
zip_path=$(bash scripts/package.sh | tail -n1)
unpacked=$out/unpacked
rm -rf "$unpacked"
mkdir -p "$unpacked"
unzip -q "$zip_path" -d "$unpacked"
expected_entries="AGSLetterwick.dll
Linux/lib32/libagsletterwick.so
Linux/lib64/libagsletterwick.so
README
letterwick.exe
pictures/page-colours.png
pictures/smoothed.png
pictures/solid.png
pictures/specimen.png
x64/AGSLetterwick.dll"
entries=$(cd "$unpacked" && find . -type f | sed 's|^\./||' | grep -vx letterwick | LC_ALL=C sort)
check "$zip_path holds the four libraries, letterwick.exe, the README and its pictures, no more" \
    test "$entries" = "$expected_entries"
# The packaged tool must draw with the packaged library, found in Linux/lib64/ beside it.
tool_draws() {
    local tool=$PWD/$unpacked/letterwick picture=$PWD/$out/tool.png trace=$PWD/$out/tool.trace
    (cd "$font_dir" && LD_DEBUG=files "$tool" render "$font" "Hello" -o "$picture" 2>"$trace") &&
        test -s "$picture" &&
        grep -q "file=$PWD/$unpacked/Linux/lib64/libagsletterwick.so " "$trace"
}
if [ -f "$unpacked/letterwick" ]; then
    check "the packaged letterwick draws with the packaged 64-bit library" tool_draws
else
    skip "the package has no letterwick tool: tools/ declares none yet"
fi

echo "== letterwick.exe"
exe=$PWD/$unpacked/letterwick.exe
check "letterwick.exe is a 64-bit console program needing only system DLLs" \
    bash scripts/check_tool_exe.sh "$exe"
# Wine names each DLL it loads: the exe must take the 64-bit one from x64/ beside it.
exe_draws() {
    local picture=$PWD/$out/tool-exe.png trace=$PWD/$out/tool-exe.trace
    (cd "$font_dir" && WINEDEBUG=+loaddll "$wine64_bin" "$exe" render "$font" "Hello" \
        -o "$picture" </dev/null 2>"$trace") &&
        test -s "$picture" && grep -qi 'x64\\*AGSLetterwick\.dll' "$trace"
}
# The tool's own tests, built for Linux, run once more with letterwick.exe in letterwick's
# place: the same fixtures, the same expected output. One Wine server serves every run.
# A test that fails shows its whole output, and is run a second time on its own: a start of Wine
# that fails under load fails once, a fault in letterwick.exe fails again.
exe_tests() {
    local tests=$1 log=$PWD/$out/tool-exe-tests.log status=0 failing
    "$(dirname "$wine64_bin")/wineserver" -p
    run_exe_tests() {
        LETTERWICK_TOOL=$PWD/tests/tools/run_under_wine.sh LETTERWICK_WINE=$wine64_bin \
            LETTERWICK_EXE=$exe "$tests" "$@"
    }
    run_exe_tests >"$log" 2>&1 || status=$?
    grep -E '^\[  (PASSED|FAILED) ' "$log" || tail -n 20 "$log"
    [ "$status" -ne 0 ] || return 0
    failing=$(sed -n 's/^\[  FAILED  \] \([^ ,]*\),\{0,1\} .*ms)$/\1/p' "$log" | paste -sd:)
    [ -n "$failing" ] || return "$status"
    awk -v names=":$failing:" '
        /^\[ RUN      \] / { name = $4; keep = index(names, ":" name ":") > 0; text = "" }
        keep { text = text $0 "\n" }
        /^\[  FAILED  \] / && keep && $4 ~ "^" name ",?$" { printf "%s", text; keep = 0 }
    ' "$log"
    echo "-- once more, on their own: $failing"
    run_exe_tests --gtest_filter="$failing" >"$log.again" 2>&1 || {
        cat "$log.again"
        return 1
    }
    grep -E '^\[  (PASSED|FAILED) ' "$log.again"
}
if [ -z "$wine64_bin" ]; then
    skip "letterwick.exe under Wine: no wine64 here"
else
    check "the packaged letterwick.exe draws with the packaged x64/AGSLetterwick.dll" exe_draws
    dir=$out/tool-tests
    if bash scripts/cross_build.sh linux64 "$dir" -DLETTERWICK_TESTS=ON -DLETTERWICK_TOOLS=ON \
        -- tools_tests >"$dir.build.log" 2>&1; then
        check "the tool tests against letterwick.exe under Wine" \
            exe_tests "$dir/tests/tools/tools_tests"
    else
        tail -n 40 "$dir.build.log"
        fail "the tool tests' build"
    fi
fi

declare -A shipped=(
    [win32]=$unpacked/AGSLetterwick.dll
    [win64]=$unpacked/x64/AGSLetterwick.dll
    [linux32]=$unpacked/Linux/lib32/libagsletterwick.so
    [linux64]=$unpacked/Linux/lib64/libagsletterwick.so
)
for form in win32 win64 linux32 linux64; do
    check "$form library: form, exports, needs" \
        bash scripts/cross_check_library.sh "$form" "${shipped[$form]}"
done

echo "== built against a second declaration of the engine's header"
declare -A alt_built=()
for form in linux64 win32; do
    dir=$out/alt-$form
    if bash scripts/cross_build.sh "$form" "$dir" "-DLETTERWICK_AGS_HEADER=$PWD/$alt_header" \
        >"$dir.build.log" 2>&1; then
        library=$(find "$dir/plugin" -maxdepth 1 \( -name 'AGSLetterwick.dll' -o \
            -name 'libagsletterwick.so' \) | head -n1)
        alt_built[$form]=$library
        check "$form library built against $alt_header" \
            bash scripts/cross_check_library.sh "$form" "$library"
    else
        cat "$dir.build.log"
        fail "$form build against $alt_header"
    fi
done

echo "== slots of the host interfaces, for each platform's layout"
for form in linux64 linux32 win32 win64; do
    run=$(runner "$form")
    for header in own alt; do
        program=$out/slot_check-$form-$header
        [[ $form != win* ]] || program+=.exe
        options=()
        [ "$header" = own ] || options=(-isystem tests/alt_header
            "-DLETTERWICK_AGS_HEADER=<$(basename "$alt_header")>")
        if ! compile "$form" "$program" tests/shipping/slot_check.cpp ${options[@]+"${options[@]}"}; then
            fail "slot check ($form, $header header) does not build"
        elif [ -z "$run" ]; then
            skip "slot check ($form, $header header): no Wine for $form here"
        else
            check "slot check ($form, $header header)" $run "$program"
        fi
    done
done

echo "== each shipped library driven through $font"
smoke_results=$out/smoke_results
: >"$smoke_results"
smoke() {
    local form=$1 library=$PWD/$2 label=$3
    local run program=$PWD/$out/library_smoke-$form
    run=$(runner "$form")
    [[ $form != win* ]] || program+=.exe
    if [ -z "$run" ]; then
        skip "$label: no Wine for $form here"
        return
    fi
    local output status=0
    # Windows programs end their lines with CR LF.
    output=$(cd "$font_dir" && $run "$program" "$library" "$font" | tr -d '\r') || status=$?
    echo "$output"
    if [ "$status" -eq 0 ]; then
        pass "$label"
        echo "$label: $(grep '^height on install' <<<"$output")" >>"$smoke_results"
    else
        fail "$label"
    fi
}
for form in linux64 linux32 win32 win64; do
    if compile "$form" "$out/library_smoke-$form$([[ $form != win* ]] || echo .exe)" \
        tests/shipping/library_smoke.cpp host/bitmap_structure.cpp; then
        smoke "$form" "${shipped[$form]}" "$form library from the package"
    else
        fail "library smoke program for $form does not build"
    fi
done
for form in "${!alt_built[@]}"; do
    smoke "$form" "${alt_built[$form]}" "$form library built against the second header"
done
if [ "$(cut -d: -f2- "$smoke_results" | sort -u | wc -l)" -le 1 ]; then
    pass "every library measured and drew the same"
else
    cat "$smoke_results"
    fail "the libraries measured or drew differently"
fi

echo "== the test suite on 32-bit Linux"
if [ -f /usr/lib/i386-linux-gnu/libgtest.a ] && [ -f /usr/lib/i386-linux-gnu/libgmock.a ] &&
    [ -f /usr/lib/i386-linux-gnu/libfreetype.so ]; then
    dir=$out/linux32-tests
    if bash scripts/cross_build.sh linux32 "$dir" -DLETTERWICK_TESTS=ON -DLETTERWICK_TOOLS=ON \
        >"$dir.build.log" 2>&1; then
        check "test suite, 32-bit Linux" ctest --test-dir "$dir" -j "$jobs" --output-on-failure
    else
        tail -n 40 "$dir.build.log"
        fail "the 32-bit Linux test build"
    fi
else
    skip "32-bit test suite: libgtest-dev:i386, libgmock-dev:i386 or libfreetype-dev:i386 missing"
fi

echo "shipping: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
