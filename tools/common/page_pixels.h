// Page images as the convert command handles them: decoded by the plug-in's own decoder, cut
// into single channels, turned from distances into coverage, and written as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font/packed_channels.h"  // ChannelByte: the byte a packed glyph lies in

struct PagePixels {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;  // 8-bit channels per pixel: 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA
    std::vector<unsigned char> pixels;  // rows top first, no gap between them

    bool operator==(const PagePixels& other) const {
        return width == other.width && height == other.height && channels == other.channels &&
               pixels == other.pixels;
    }
};

// The image at path as the plug-in decodes it; false when it cannot be opened or decoded.
bool DecodePage(const std::string& path, PagePixels* page);

// Writes the page as a PNG; throws ToolError when it cannot.
void WritePagePng(const std::string& path, const PagePixels& page);

// One byte of every pixel as a grey page.
PagePixels ExtractChannel(const PagePixels& page, int byte);
