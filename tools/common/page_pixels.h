// Page images as the convert command handles them: decoded by the plug-in's own decoder, cut
// into single channels, turned from distances into coverage, and written as PNG.
#pragma once

#include <cstddef>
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

// What DecodePage did with an image.
enum class PageDecoding { kDecoded, kUnreadable, kOverRoom };

// The image at path as the plug-in decodes it, when its pixels take at most *roomLeft bytes,
// which it then takes from *roomLeft. kOverRoom when they would take more: then nothing is
// decoded past its header, or nothing kept.
PageDecoding DecodePage(const std::string& path, size_t* roomLeft, PagePixels* page);

// Writes the page as a PNG; throws ToolError when it cannot.
void WritePagePng(const std::string& path, const PagePixels& page);

// One byte of every pixel as a grey page.
PagePixels ExtractChannel(const PagePixels& page, int byte);
