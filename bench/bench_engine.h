// Just enough of an engine for the renderer to draw into: bitmaps with a row table, colours
// passed through unchanged, and the calls of SetBMFont answered with nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "plugin/host_api.h"

namespace bench {

// Rows are packed with no gap, so the same memory can be handed to memset and to pixman.
class Surface {
  public:
    Surface(int32_t pixelsWide, int32_t pixelsHigh, int32_t bitsPerPixel)
        : width(pixelsWide),
          height(pixelsHigh),
          depth(bitsPerPixel),
          stride(static_cast<size_t>(width) * static_cast<size_t>((depth + 7) / 8)),
          pixels(stride * static_cast<size_t>(height), 0) {
        for (int32_t y = 0; y < height; ++y) {
            rows.push_back(pixels.data() + stride * static_cast<size_t>(y));
        }
    }

    BITMAP* handle() { return reinterpret_cast<BITMAP*>(this); }
    static Surface* Of(BITMAP* bitmap) { return reinterpret_cast<Surface*>(bitmap); }

    const int32_t width, height, depth;
    const size_t stride;  // bytes a row
    std::vector<unsigned char> pixels;
    std::vector<unsigned char*> rows;
};

class BenchEngine final : public IAGSEngine {
  public:
    unsigned char** LW_HOSTCALL GetRawBitmapSurface(BITMAP* bitmap) override {
        return Surface::Of(bitmap)->rows.data();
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
