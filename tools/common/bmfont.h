// A BMFont font as the letterwick command holds it between reading and writing: every value the
// text form carries, with the pages in id order so that a glyph's page is a position in pages.
// Made by the readers of the three forms (font_reader.h) and by bake; written by
// descriptor_writer.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "descriptor/font_descriptor.h"

struct BmFont {
    // "info"
    std::string face;
    int32_t size = 0;
    int32_t bold = 0;
    int32_t italic = 0;
    std::string charset;
    int32_t unicode = 0;
    int32_t stretchH = 0;
    int32_t smooth = 0;
    int32_t aa = 0;
    int32_t padding[4] = {0, 0, 0, 0};  // up, right, down, left
    int32_t spacing[2] = {0, 0};        // horizontal, vertical
    int32_t outline = 0;

    // "common"; pages is pageFiles.size()
    int32_t lineHeight = 0;
    int32_t base = 0;
    int32_t scaleW = 0;
    int32_t scaleH = 0;
    int32_t packed = 0;
    int32_t alphaChnl = 0;
    int32_t redChnl = 0;
    int32_t greenChnl = 0;
    int32_t blueChnl = 0;

    std::vector<std::string> pageFiles;  // by page id; names as the font gives them, unquoted
    std::vector<CharEntry> chars;        // in the font's order
    std::vector<KerningEntry> kernings;  // in the font's order
};
