// Colours between the letterwick command and the stand-in engine's bitmaps, at each colour
// depth the engine knows (see host/engine.h for the engine's own numbering).
//
// At 8 bits the command uses a fixed 3-3-2 palette: index bits 7-5 are red (0-7), bits 4-2
// green (0-7), bits 1-0 blue (0-3), each widened to 0-255 by repeating its bits, as the engine
// widens its 5 and 6 bit fields (so 7 and 3 become 255). A colour given as RRGGBB becomes the
// index of its nearest palette entry, and an index is written to the PNG as that entry's
// colour.
#pragma once

#include <cstdint>

// The colour number RenderText is given for 0xRRGGBB at the depth: the palette index at 8,
// RGB555 at 15, RGB565 at 16, 0xRRGGBB at 24 and 32.
uint32_t ColourNumberFor(int depth, uint32_t rgb);

// The raw pixel value of 0xRRGGBB at the depth, as a bitmap holds it: the palette index at 8,
// RGB555, RGB565, 0xRRGGBB at 24, and opaque 0xFFRRGGBB at 32.
uint32_t RawPixelFor(int depth, uint32_t rgb);

// The 0xRRGGBB a raw pixel of the depth shows.
uint32_t RgbOfRawPixel(int depth, uint32_t raw);
