// One parsed BMFont text descriptor: the values of its "info" and "common" lines and one table
// entry for each "page", "char" and "kerning" line.
//
// A plain record: descriptor_reader.h makes it (load_font_descriptor) and releases it
// (free_font_descriptor). Numbers are stored as the file wrote them; nothing is validated.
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

    // Position at which the next "page", "char" or "kerning" line is stored; one index serves
    // all three tables and every count line sets it back to 0.
    int32_t entryIndex;

    // The reader's bookkeeping: entries allocated in each table, at least its count. A table
    // grows when an entry line comes past its declared count.
    int32_t pageCapacity;
    int32_t charCapacity;
    int32_t kerningCapacity;
    // Bytes of the file not yet read; no table is made larger than lines in them could fill.
    int64_t bytesLeft;
    // Bytes of the whole file (0 when not known): the three tables together are never made
    // larger than the entry lines of the whole file could fill.
    int64_t bytesTotal;
    // Set when memory ran out while a table or a file name was being made; the read then fails.
    bool outOfMemory;
};
