#!/usr/bin/env bash
# The benchmarks: builds the benchmark program and runs every benchmark beside its baseline, then
# prints the figures as ratios (see bench/README.md). Arguments go to the benchmark program,
# for example --benchmark_filter=draw.
#
#   scripts/bench.sh [ARGUMENTS...]           the 64-bit Linux build (the release preset)
#   scripts/bench.sh --forms [ARGUMENTS...]   the 64-bit and the 32-bit Linux builds (-m32, with
#                                             Debian's i386 libraries), each drawing as the
#                                             processor allows and with SSE2 rows alone, one run
#                                             after the other; then every figure side by side, a
#                                             column for each, in build/bench-forms/table.md
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--forms" ]; then
    bash scripts/setup.sh
    cmake --preset release
    cmake --build --preset release --target letterwick_bench
    build/release/bench/letterwick_bench --benchmark_repetitions=3 "$@"
    exit
fi
shift

bash scripts/setup.sh --shipping
cmake --preset release
cmake --build --preset release --target letterwick_bench
bash scripts/cross_build.sh linux32 build/bench-linux32 -DLETTERWICK_BENCH=ON \
    -DLETTERWICK_TOOLS=ON -- letterwick_bench

out=$PWD/build/bench-forms  # absolute: the program works in a scratch folder
mkdir -p "$out"
declare -A program=([linux64]=build/release/bench/letterwick_bench
    [linux32]=build/bench-linux32/bench/letterwick_bench)
runs=()
tables=()
for form in linux64 linux32; do
    for path in avx2 sse2; do
        run=$form-$path
        runs+=("$run")
        tables+=("$out/$run.tsv")
        echo "== $form, rows with $path at most"
        "${program[$form]}" --benchmark_repetitions=3 --row_path="$path" \
            --ratios_out="$out/$run.tsv" "$@" | tee "$out/$run.log"
    done
done

# One line per figure and baseline, in the order of the first run: each run's figure and
# ratio, and whether it met the goal.
{
    printf '| figure | baseline |'
    for run in "${runs[@]}"; do printf ' %s |' "$run"; done
    printf ' goal |\n|---|---|'
    for run in "${runs[@]}"; do printf -- '---|'; done
    printf -- '---|\n'
    awk -F'\t' -v runs="${runs[*]}" '
        BEGIN { count = split(runs, names, " ") }
        FNR == 1 { file++ }
        {
            key = $1 "\t" $2
            if (!(key in goal)) { order[++keys] = key; goal[key] = $5 }
            cell[key, file] = $3 ", " $4 ($6 == "MISSED" ? " (missed)" : "")
        }
        END {
            for (k = 1; k <= keys; k++) {
                split(order[k], parts, "\t")
                line = "| " parts[1] " | " parts[2] " |"
                for (f = 1; f <= count; f++) line = line " " cell[order[k], f] " |"
                print line " " goal[order[k]] " |"
            }
        }' "${tables[@]}"
} >"$out/table.md"
echo
cat "$out/table.md"
