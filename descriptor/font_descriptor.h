// One parsed BMFont text descriptor: the values of its "info" and "common" lines and one table
// entry for each "page", "char" and "kerning" line.
//
// A plain record: descriptor_reader.h makes it (load_font_descriptor) and releases it
// (free_font_descriptor). Numbers are read as decimals and saturate at the 32-bit limits; beyond
// that nothing is checked, so a rectangle may lie outside its page and a page index outside
// pageTable. What the reader does ensure: every table holds exactly its count of entries (no
// count is negative), entries no line filled are cleared, and no count is larger than the
// entry lines of the file could have filled.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 1
#error "descriptor/ sits above the code that includes it"
#endif

#include <cstdint>

struct PageEntry {
    int32_t id;
    char* file;  // owned; the value exactly as written, quotes included; null when not given
};

struct CharEntry {
    int32_t id;  // code point
    int32_t x;   // rectangle in the page image, in page pixels
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t xoffset;  // where the rectangle is drawn, from the pen and the top of the line
    int32_t yoffset;
    int32_t xadvance;  // how far the pen moves on after this glyph
    int32_t page;      // position in pageTable
    int32_t chnl;
};

struct KerningEntry {
    int32_t first;
    int32_t second;
    int32_t amount;  // added to the pen between first and second
};

struct FontDescriptor {
    // "info"
    int32_t size;
    int32_t bold;
    int32_t italic;
    int32_t unicode;
    int32_t stretchH;
    int32_t smooth;
    int32_t aa;
    int32_t padding[4];  // up, right, down, left
    int32_t spacing[2];  // horizontal, vertical
    int32_t outline;

    // "common"
    int32_t lineHeight;
    int32_t base;
    int32_t scaleW;
    int32_t scaleH;
    int32_t pages;  // also the number of entries of pageTable
    int32_t packed;
    int32_t alphaChnl;
    int32_t redChnl;
    int32_t greenChnl;
    int32_t blueChnl;
    PageEntry* pageTable;  // owned; null until a "common" line made it

    int32_t charsCount;
    CharEntry* charTable;  // owned; null until a "chars" line made it

    int32_t kerningsCount;
    KerningEntry* kerningTable;  // owned; null until a "kernings" line made it
};
