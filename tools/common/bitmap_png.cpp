/*
 * Writes an enlarged bitmap as a PNG; the two public functions differ just in the channel count
 * they pass to `WritePicture`, 3 for RGB or 4 for RGBA. That count sets the buffer's size, the
 * step between pixels and the row length given to `write_png_file`, so all three must agree.
 */
#include "tools/common/bitmap_png.h"

#include <cstdint>
#include <vector>

#include "host/png_write.h"
#include "tools/common/host_pixels.h"
#include "tools/common/tool_error.h"

namespace {

void WritePicture(const host::Bitmap& bitmap, int scale, const std::string& path, int channels) {
    const int width = bitmap.width() * scale;
    const int height = bitmap.height() * scale;
    const auto pixelBytes = static_cast<size_t>(channels);
    std::vector<unsigned char> picture(static_cast<size_t>(width) * static_cast<size_t>(height) *
                                       pixelBytes);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division repeats pixels: at scale 3, output columns 3 to 5 read source
            // column 1. The raw value is kept because the alpha is taken from its top byte.
            const uint32_t raw = bitmap.Pixel(x / scale, y / scale);
            const uint32_t colour = RgbOfRawPixel(bitmap.depth(), raw);
            unsigned char* out = &picture[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                                           static_cast<size_t>(x)) *
                                          pixelBytes];
            out[0] = static_cast<unsigned char>(colour >> 16);
            out[1] = static_cast<unsigned char>(colour >> 8);
            out[2] = static_cast<unsigned char>(colour);
            if (channels == 4) {
                // Decided on the colour before the depth, so magenta wins over a 32-bit pixel's
                // own alpha. Another 32-bit pixel keeps its alpha: raw 0x80102030 gives 128.
                const bool transparent = colour == 0xFF00FF;
                out[3] = transparent            ? 0
                         : bitmap.depth() == 32 ? static_cast<unsigned char>(raw >> 24)
                                                : 0xFF;
            }
        }
    }
    if (write_png_file(path.c_str(), width, height, channels, picture.data(), width * channels) ==
        0) {
        throw ToolError("cannot write " + path);
    }
}

}  // namespace

void WriteBitmapPng(const host::Bitmap& bitmap, int scale, const std::string& path) {
    WritePicture(bitmap, scale, path, 3);
}

void WriteBitmapPngWithAlpha(const host::Bitmap& bitmap, int scale, const std::string& path) {
    WritePicture(bitmap, scale, path, 4);
}
