// An in-memory host bitmap, laid out so that a plug-in which strays is caught: rows are reached
// only through the row table, each row sits between guard bytes, the row stride is larger than
// the pixels need, and the rows lie in memory in reverse order (row 0 last), so a plug-in that
// steps from row to row by adding a stride to row 0 lands in guard bytes or outside the buffer.
// Its handle points at a structure shaped like the engine's, with its clip rectangle
// (host/bitmap_structure.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/bitmap_structure.h"
#include "plugin/host_api.h"

namespace host {

class Bitmap {
  public:
    // depth is bits per pixel: 8 (1 byte a pixel), 15 and 16 (2), 24 (3), 32 (4); any other
    // depth is held with 4 bytes a pixel. A negative width or height is taken as 0.
    Bitmap(int width, int height, int depth, RowTable rowTable = RowTable::EndsStructure);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    int pixelBytes() const { return pixelBytes_; }

    // The opaque handle the plug-in is given; FromHandle turns it back (null stays null).
    BITMAP* handle() { return structure_.handle(); }
    static Bitmap* FromHandle(BITMAP* handle);

    // Entry y is the first byte of pixel row y.
    unsigned char** rows() { return structure_.rows(); }

    // The structure behind the handle, for its clip rectangle.
    BitmapStructure& structure() { return structure_; }

    // The raw pixel value in the machine's byte order: the low 8, 16 or 24 bits at those
    // depths. Outside the bitmap Pixel answers 0 and SetPixel does nothing.
    uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t raw);
    void Fill(uint32_t raw);

    // True while every byte outside the pixels (before each row, after it, and the stride's
    // padding) still holds the pattern written at construction.
    bool GuardsIntact() const;
    // Under AddressSanitizer the guard bytes are out of bounds too; this lets them be written,
    // for tests of the guards themselves.
    void OpenGuards();

  private:
    static unsigned char GuardByte(size_t offset);
    // Marks the guard bytes as out of bounds for AddressSanitizer, or as usable again; nothing
    // without it.
    void PoisonGuards(bool poisoned) const;
    bool IsPixelByte(size_t offset) const;

    int width_;
    int height_;
    int depth_;
    int pixelBytes_;
    size_t rowBytes_;  // width × pixel size
    size_t stride_;    // bytes from one row's block to the next: guards, pixels, padding
    std::vector<unsigned char> storage_;
    bool guardsPoisoned_ = true;
    BitmapStructure structure_;  // its row table points into storage_
};

}  // namespace host
