#!/usr/bin/env bash
# Runs every fuzz target for the given time, on a copy of its seed corpus, and fails on any
# finding. A finding's input is left in <build>/fuzz-work/<target>/findings/; copy it into
# fuzz/regressions/<target>/ under a name that says what broke, and ctest replays it.
#
#   scripts/fuzz.sh [seconds per target] [build folder]   (default: 60, build/fuzz)
#
# Without a build folder the fuzz preset is configured and built first. FUZZ_PARALLEL=1 runs
# the targets side by side instead of one after another.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build="${2:-}"
if [[ -z "$build" ]]; then
    build=build/fuzz
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz
fi

# Every path absolute: the targets change their working folder on their first input.
build="$(cd "$build" && pwd)"
root="$(pwd)"
targets=(descriptor_reader descriptor_forms font_road utf8_text)
# The targets' scratch folders go in here, in memory where it can be; gone when the run ends.
scratch_base=/dev/shm
[[ -d "$scratch_base" ]] || scratch_base="${TMPDIR:-/tmp}"
export LETTERWICK_FUZZ_TMP
LETTERWICK_FUZZ_TMP="$(mktemp -d "$scratch_base/letterwick-fuzz-run.XXXXXX")"
trap 'rm -rf "$LETTERWICK_FUZZ_TMP"' EXIT
declare -A dictionary=(
    [descriptor_reader]="$root/fuzz/descriptor.dict"
    [descriptor_forms]="$root/fuzz/forms.dict"
    [font_road]="$root/fuzz/descriptor.dict"
    [utf8_text]="$root/fuzz/utf8.dict"
)

run_target() {
    local target="$1"
    local work="$build/fuzz-work/$target"
    rm -rf "$work/corpus"
    mkdir -p "$work/corpus" "$work/findings"
    cp fuzz/corpus/"$target"/* "$work/corpus/"
    # The saved findings seed the run as well: what once broke is tried again first.
    if [[ -d fuzz/regressions/$target ]]; then
        cp fuzz/regressions/"$target"/* "$work/corpus/" 2>/dev/null || true
    fi
    "$build/fuzz/fuzz_$target" "$work/corpus" \
        -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 \
        -dict="${dictionary[$target]}" -artifact_prefix="$work/findings/" \
        -print_final_stats=1 >"$work/log" 2>&1
}

report() {
    local target="$1" status="$2"
    local log="$build/fuzz-work/$target/log"
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    if [[ "$status" == 0 ]]; then
        echo "fuzz_$target: $runs runs in ${seconds}s, no finding"
    else
        echo "fuzz_$target: FINDING after $runs runs (exit $status); input and log in" \
             "$build/fuzz-work/$target/"
        grep -E 'ERROR|SUMMARY|fuzz check failed|Test unit written' "$log" | head -5
    fi
}

failed=0
if [[ "${FUZZ_PARALLEL:-0}" == 1 ]]; then
    declare -A pids
    for target in "${targets[@]}"; do
        run_target "$target" &
        pids[$target]=$!
    done
    for target in "${targets[@]}"; do
        status=0
        wait "${pids[$target]}" || status=$?
        report "$target" "$status"
        [[ "$status" == 0 ]] || failed=1
    done
else
    for target in "${targets[@]}"; do
        status=0
        run_target "$target" || status=$?
        report "$target" "$status"
        [[ "$status" == 0 ]] || failed=1
    done
fi
exit "$failed"
