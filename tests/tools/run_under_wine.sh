#!/usr/bin/env bash
# Runs letterwick.exe under Wine as the tool tests run letterwick (they name this script in
# LETTERWICK_TOOL): the same arguments and exit status, and what it prints with Windows' CR LF
# line ends read as LF, so the tests expect the same output from both. Standard input is empty,
# so a wait for Enter (a console of its own) ends at once.
#
#   LETTERWICK_WINE=wine64 LETTERWICK_EXE=path/to/letterwick.exe run_under_wine.sh ARGS...
set -uo pipefail
# Wine reads the arguments and file names in the locale's encoding: UTF-8, as the tests write them.
export LC_ALL=C.UTF-8

out=$(mktemp)
err=$(mktemp)
"${LETTERWICK_WINE:?}" "${LETTERWICK_EXE:?}" "$@" >"$out" 2>"$err" </dev/null
status=$?
tr -d '\r' <"$out"
tr -d '\r' <"$err" >&2
rm -f "$out" "$err"
exit "$status"
