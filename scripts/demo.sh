#!/usr/bin/env bash
# The main job, from a fresh machine: installs what is missing, builds the plug-in and the
# letterwick command in release, and renders a line in the sample font into out/sample.png
# through the plug-in, loaded by the stand-in engine the way the real engine loads it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release -DLETTERWICK_TESTS=OFF
cmake --build --preset release --target letterwick agsletterwick
mkdir -p out
build/release/tools/letterwick render samples/dejavu-sans-32.fnt \
    "Hello, Wörld! AVAWAY Ωμέγα" -o out/sample.png --colour 1A1A2E --background F4EFE6
echo "Wrote out/sample.png"
