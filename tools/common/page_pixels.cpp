/*
 * Decodes page images within a shared byte allowance, writes them as PNG and pulls out single
 * channels. Pixels are held tightly packed, and the size, stride and index arithmetic here all
 * depend on that.
 */
#include "tools/common/page_pixels.h"

#include "font/page_decoder.h"
#include "host/png_write.h"
#include "tools/common/tool_error.h"

namespace {

// Widened before multiplying, because 32768 x 32768 x 4 would overflow an int.
size_t PixelBytes(int width, int height, int channels) {
    return size_t(width) * size_t(height) * size_t(channels);
}

// The decoder asks with the header's claim before decoding and with what it gave after.
int FitsRoom(void* roomLeft, int width, int height, int channels) {
    return PixelBytes(width, height, channels) <= *static_cast<const size_t*>(roomLeft) ? 1 : 0;
}

}  // namespace

PageDecoding DecodePage(const std::string& path, size_t* roomLeft, PagePixels* page) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels =
        decode_page_image_if(path.c_str(), FitsRoom, roomLeft, &width, &height, &channels);
    // The width starts at 0, so a positive one without pixels is taken as an image whose header
    // was read but which FitsRoom refused.
    if (pixels == nullptr) return width > 0 ? PageDecoding::kOverRoom : PageDecoding::kUnreadable;
    page->width = width;
    page->height = height;
    page->channels = channels;
    const size_t bytes = PixelBytes(width, height, channels);
    page->pixels.assign(pixels, pixels + bytes);
    // The decoder's buffer is released only after the copy into page.
    free_page_image(pixels);
    *roomLeft -= bytes;
    return PageDecoding::kDecoded;
}

void WritePagePng(const std::string& path, const PagePixels& page) {
    if (write_png_file(path.c_str(), page.width, page.height, page.channels, page.pixels.data(),
                       page.width * page.channels) == 0) {
        throw ToolError("cannot write " + path);
    }
}

// The byte must lie from 0 to page.channels - 1. For RGBA and byte 3, the first two pixels come
// from offsets 3 and 7.
PagePixels ExtractChannel(const PagePixels& page, int byte) {
    PagePixels grey;
    grey.width = page.width;
    grey.height = page.height;
    grey.channels = 1;
    const size_t count = size_t(page.width) * size_t(page.height);
    grey.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        grey.pixels[i] = page.pixels[i * size_t(page.channels) + size_t(byte)];
    }
    return grey;
}
