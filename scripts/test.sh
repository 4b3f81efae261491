#!/usr/bin/env bash
# The whole test suite, from a fresh machine: installs what is missing, then
#   1. checks the formatting,
#   2. builds under AddressSanitizer and UndefinedBehaviorSanitizer and runs every test,
#   3. runs each fuzz target for a minute on its seed corpus, and the suite under valgrind,
#   4. checks what ships: the Windows and 32-bit Linux libraries, the package, the second
#      header, and the test suite on 32-bit Linux.
# Set LETTERWICK_QUICK=1 to stop after step 2.
set -euo pipefail
cd "$(dirname "$0")/.."

quick="${LETTERWICK_QUICK:-0}"
if [ "$quick" = 1 ]; then bash scripts/setup.sh; else bash scripts/setup.sh --shipping; fi

bash scripts/check_format.sh

cmake --preset dev
cmake --build --preset dev
ctest --preset dev

[ "$quick" = 1 ] && exit 0

bash scripts/fuzz.sh 60
bash scripts/valgrind.sh
bash scripts/check_shipping.sh
