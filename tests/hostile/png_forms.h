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

// A PNG of width × height pixels whose image data is `fill` in every byte of every row,
// compressed, so that a few kilobytes may decode to the most a page may be. `palette` (RGB
// triples) and `transparency` (its tRNS chunk) are written when given.
std::string CompressedPng(int width, int height, PngColour colour, int bitDepth, char fill,
                          const std::string& palette = "", const std::string& transparency = "");

// One chunk as a PNG holds it: its length, its type, its body and its checksum.
std::string PngChunk(const char* kind, const std::string& body);

// The PNG with `chunk` put in right after its IHDR chunk, or right before its IEND chunk.
std::string PngWithChunkAfterHeader(const std::string& png, const std::string& chunk);
std::string PngWithChunkBeforeEnd(const std::string& png, const std::string& chunk);

}  // namespace hostile
