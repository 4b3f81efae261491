// PNG files in the forms that stb_image_write does not make: any colour type and bit depth,
// a palette, and broken variants. The image data goes uncompressed (stored deflate blocks).
#pragma once

#include <cstdint>
#include <string>

namespace hostile {

enum PngColour : uint8_t { kGrey = 0, kRgb = 2, kPaletted = 3, kGreyAlpha = 4, kRgba = 6 };

// A PNG of width × height pixels whose every pixel is `pixel` (its bytes as the colour type and
// bit depth lay them out, e.g. "\xFF\xFF" for 16-bit grey). `palette` holds RGB triples.
std::string SolidPng(int width, int height, PngColour colour, int bitDepth,
                     const std::string& pixel, const std::string& palette = "");

// The PNG with the size in its header set to width × height, its checksum made to match; the
// image data stays as it was.
std::string PngClaimingSize(std::string png, int width, int height);

}  // namespace hostile
