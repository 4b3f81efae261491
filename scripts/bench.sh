#!/usr/bin/env bash
# The benchmarks: builds the release preset and runs every benchmark beside its baseline, then
# prints the figures as ratios (see bench/README.md). Arguments go to the benchmark program,
# for example --benchmark_filter=draw.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release
cmake --build --preset release --target letterwick_bench
build/release/bench/letterwick_bench --benchmark_repetitions=3 "$@"
