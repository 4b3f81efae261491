// One font as the renderer uses it: the parsed descriptor, its decoded page images, and lookup
// indexes over the descriptor's glyphs and kerning pairs. Built once by Load, read-only after.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "descriptor/descriptor_reader.h"

struct PageImage {
    int32_t width;
    int32_t height;
    int32_t channels;       // 8-bit channels per pixel, as in the file: 1, 2, 3 or 4
    unsigned char* pixels;  // owned (stb_image's buffer); null when the page could not be read
};

struct DescriptorFree {
    void operator()(FontDescriptor* descriptor) const noexcept {
        free_font_descriptor(descriptor);
    }
};

class LoadedFont {
public:
    LoadedFont() = default;
    ~LoadedFont();
    LoadedFont(const LoadedFont&) = delete;
    LoadedFont& operator=(const LoadedFont&) = delete;

    // Reads basePath + file and the page images it names. Afterwards descriptor is non-null
    // exactly when the descriptor file was read; missing pages do not fail the load.
    void Load(const char* file);

    std::unique_ptr<FontDescriptor, DescriptorFree> descriptor;  // owned; null = not loaded
    std::string basePath;              // prepended to every file name, no separator added
    std::vector<PageImage> pageImages;  // one per page entry, same positions
    std::map<int32_t, const CharEntry*> glyphIndex;  // by id; points into charTable, owns nothing
    std::multimap<int32_t, const KerningEntry*> kerningIndex;  // by first, descriptor order;
                                                               // points into kerningTable
};
