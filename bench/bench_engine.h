// Just enough of an engine for the renderer to draw into: bitmaps with a row table, colours
// passed through unchanged, and the calls of SetBMFont answered with nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "host/bitmap_structure.h"
#include "plugin/host_api.h"

namespace bench {

// Rows are packed with no gap, so the same memory can be handed to memset and to pixman. The
// handle is a structure of the engine's shape with clipping on to the whole bitmap, as the
// engine hands over its bitmaps, so the renderer reads and checks the clip rectangle each time.
class Surface {
  public:
    Surface(int32_t pixelsWide, int32_t pixelsHigh, int32_t bitsPerPixel)
        : width(pixelsWide),
          height(pixelsHigh),
          depth(bitsPerPixel),
          stride(static_cast<size_t>(width) * static_cast<size_t>((depth + 7) / 8)),
          pixels(stride * static_cast<size_t>(height), 0),
          structure(width, height, host::RowTable::EndsStructure, this),
          rows(structure.rows()) {
        for (int32_t y = 0; y < height; ++y) {
            rows[y] = pixels.data() + stride * static_cast<size_t>(y);
        }
    }

    BITMAP* handle() { return structure.handle(); }
    static Surface* Of(BITMAP* bitmap) {
        return static_cast<Surface*>(host::BitmapStructure::OwnerOf(bitmap));
    }

    const int32_t width, height, depth;
    const size_t stride;  // bytes a row
    std::vector<unsigned char> pixels;
    host::BitmapStructure structure;
    unsigned char** const rows;  // the structure's row table
};

class BenchEngine final : public IAGSEngine {
  public:
    unsigned char** LW_HOSTCALL GetRawBitmapSurface(BITMAP* bitmap) override {
        return Surface::Of(bitmap)->rows;
    }
    void LW_HOSTCALL ReleaseBitmapSurface(BITMAP*) override {}
    void LW_HOSTCALL GetBitmapDimensions(BITMAP* bitmap, int32* width, int32* height,
                                         int32* depth) override {
        *width = Surface::Of(bitmap)->width;
        *height = Surface::Of(bitmap)->height;
        *depth = Surface::Of(bitmap)->depth;
    }
    void LW_HOSTCALL GetRawColorComponents(int32, int32 colour, int32* red, int32* green,
                                           int32* blue, int32* alpha) override {
        *red = (colour >> 16) & 0xFF;
        *green = (colour >> 8) & 0xFF;
        *blue = colour & 0xFF;
        *alpha = 0xFF;
    }
    int LW_HOSTCALL MakeRawColorPixel(int32 depth, int32 red, int32 green, int32 blue,
                                      int32 alpha) override {
        if (depth == 16) return (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
        return static_cast<int>(static_cast<uint32_t>(alpha) << 24 |
                                static_cast<uint32_t>(red) << 16 |
                                static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue));
    }
};

}  // namespace bench
