#!/usr/bin/env bash
# Bakes the sample fonts again from Debian's DejaVu fonts (package fonts-dejavu-core).
# usage: samples/regenerate.sh [path/to/letterwick]   (default: build/dev/tools/letterwick)
# The build's "samples" target runs it with the letterwick it built.
set -euo pipefail

letterwick="$(realpath "${1:-build/dev/tools/letterwick}")"
fonts=/usr/share/fonts/truetype/dejavu
cd "$(dirname "$0")"

# Latin-1, Greek with its accented letters, and the basic Cyrillic block.
"$letterwick" bake "$fonts/DejaVuSans.ttf" --size 32 --page-size 512 \
    --chars 32-126,160-255,0x384-0x38A,0x38C,0x38E-0x3A1,0x3A3-0x3CE,0x400-0x45F \
    -o dejavu-sans-32.fnt

# One-bit glyphs on small pages: a font spread over several pages.
"$letterwick" bake "$fonts/DejaVuSansMono.ttf" --size 20 --page-size 128 --mono \
    --chars 32-126,160-255 -o dejavu-sans-mono-20.fnt

# The README's picture, drawn by the plug-in built beside letterwick.
"$letterwick" render dejavu-sans-32.fnt "Hello, Wörld! AVAWAY Ωμέγα" --margin 8 -o hello.png

# The README's specimen sheet of the 32 px font, drawn by the same plug-in.
"$letterwick" specimen dejavu-sans-32.fnt -o dejavu-sans-32-specimen.png

# The label font that `letterwick specimen` writes its labels in, built into the command.
"$letterwick" bake "$fonts/DejaVuSansMono.ttf" --size 12 --page-size 128 --mono --chars 32-126 \
    -o ../tools/specimen/label_font/dejavu-sans-mono-12.fnt

# A title font: DejaVu Sans Bold with room around each glyph, painted with a gold gradient and a
# dark outline in RGBA, as title fonts come from font generators.
"$letterwick" bake "$fonts/DejaVuSans-Bold.ttf" --size 40 --padding 3 --page-size 512 \
    -o dejavu-sans-bold-title-40.fnt
python3 colour_title_page.py dejavu-sans-bold-title-40.fnt

# The package README's pictures: one text in the title font, drawn solid, smoothed, and in the
# page's colours smoothed, as SetBMFontSmoothing and SetBMFontPageColours choose.
pictures=../packaging/pictures
mkdir -p "$pictures"
title=(dejavu-sans-bold-title-40.fnt "Wave at the Tavern" --background 2B3A55 --margin 6 --scale 2)
"$letterwick" render "${title[@]}" --colour FFD040 -o "$pictures/solid.png"
"$letterwick" render "${title[@]}" --colour FFD040 --smooth -o "$pictures/smoothed.png"
"$letterwick" render "${title[@]}" --colour FFFFFF --smooth --page-colours \
    -o "$pictures/page-colours.png"
