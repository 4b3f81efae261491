// Test support: a scratch folder to write fonts into, and writers for descriptors and pages.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/scratch_folder.h"

namespace testing_support {

// A new empty folder that is the working folder for the object's life, as a game's folder is
// for the engine: the plug-in resolves font names against it. Removed afterwards.
using ScratchDir = host::ScratchFolder;

// Writes bytes to a file, making its folders.
void WriteFile(const std::filesystem::path& path, const std::string& contents);

// A page image: width × height pixels of `channels` bytes each, rows top first.
struct Page {
    int width = 0;
    int height = 0;
    int channels = 1;
    std::vector<uint8_t> pixels;

    Page(int w, int h, int c) : width(w), height(h), channels(c), pixels(size_t(w * h * c), 0) {}
    uint8_t* at(int x, int y) { return &pixels[size_t((y * width + x) * channels)]; }
    // Sets every byte of the pixels in the rectangle to value.
    void FillRect(int x, int y, int w, int h, uint8_t value);
};

// Writes the page as a PNG file.
void WritePng(const std::filesystem::path& path, const Page& page);

}  // namespace testing_support
