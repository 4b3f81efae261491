#!/usr/bin/env bash
# The whole test suite under valgrind memcheck, in a build without sanitizers of its own
# (build/valgrind): every test runs under memcheck, and any error or definite leak fails it.
#
#   scripts/valgrind.sh [ctest arguments...]      e.g. scripts/valgrind.sh -R hostile
#
# ctest starts each test through this script (`--run`, the tests' emulator), which puts
# memcheck in front of it. Listing a GoogleTest executable's cases is no test and runs bare.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build/valgrind"

if [[ "${1:-}" == --run ]]; then
    shift
    for argument in "$@"; do
        [[ "$argument" == --gtest_list_tests ]] && exec "$@"
    done
    exec valgrind --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
        --errors-for-leak-kinds=definite,indirect --suppressions="$build/memcheck.supp" \
        --quiet "$@"
fi

cd "$here/.."
mkdir -p "$build"
# GoogleTest names a parameterised case by printing its parameter's bytes, padding included,
# when the parameter type has no printer of its own: that reads bytes nobody wrote, in the
# test's own record, and is no fault of the code under test.
cat >"$build/memcheck.supp" <<'SUPPRESSIONS'
{
   googletest-prints-parameter-padding-value
   Memcheck:Value8
   ...
   fun:*PrintBytesInObjectTo*
}
{
   googletest-prints-parameter-padding-condition
   Memcheck:Cond
   ...
   fun:*PrintBytesInObjectTo*
}
SUPPRESSIONS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLETTERWICK_SANITIZE=OFF \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(pwd)/scripts/valgrind.sh;--run" >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure --timeout 1800 -j "$(nproc)" "$@"
