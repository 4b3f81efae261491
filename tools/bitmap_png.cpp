/*
 * Enlarges a bitmap into a packed RGB buffer, three bytes a pixel with no padding between rows,
 * and hands it to `write_png_file`, whose result of 0 becomes a ToolError. Each output pixel looks
 * up its source pixel anew.
 */
#include "tools/bitmap_png.h"

#include <cstdint>
#include <vector>

#include "host/png_write.h"
#include "tools/host_pixels.h"
#include "tools/tool_error.h"

void WriteBitmapPng(const host::Bitmap& bitmap, int scale, const std::string& path) {
    const int width = bitmap.width() * scale;
    const int height = bitmap.height() * scale;
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t colour =
                RgbOfRawPixel(bitmap.depth(), bitmap.Pixel(x / scale, y / scale));
            // At width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
            unsigned char* out = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                                       static_cast<size_t>(x)) *
                                      3];
            out[0] = static_cast<unsigned char>(colour >> 16);
            out[1] = static_cast<unsigned char>(colour >> 8);
            out[2] = static_cast<unsigned char>(colour);
        }
    }
    if (write_png_file(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0) {
        throw ToolError("cannot write " + path);
    }
}
