// How the font layer reaches its files without knowing who opens them: the plug-in opens game
// paths through the engine, the tools and tests open local files only.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 2
#error "font/ sits above the code that includes it"
#endif

#include <cstddef>
#include <cstdint>

#include "descriptor/descriptor_reader.h"
#include "font/page_decoder.h"
#include "font/page_paths.h"

struct PageImage {
    int32_t width;
    int32_t height;
    int32_t channels;       // 8-bit channels per pixel, as in the file: 1, 2, 3 or 4
    unsigned char* pixels;  // owned (stb_image's buffer); null when the page could not be read
};

// Whether there is room for a page of this size and channel count (the ones decoding gives):
// asked with a page's header before any pixel is decoded, and again after decoding.
class PageRoom {
  public:
    virtual bool Fits(int32_t width, int32_t height, int32_t channels) const = 0;

  protected:
    ~PageRoom() = default;
};

// Room for any page.
class AnyPageRoom final : public PageRoom {
  public:
    bool Fits(int32_t, int32_t, int32_t) const override { return true; }
};

// Whether a page that FontFiles::ReadPage gave was left unread for want of room: its pixels
// are null and its size and channels are the ones it was refused for. Any other failure gives
// no size.
inline bool RefusedForRoom(const PageImage& image) {
    return image.pixels == nullptr && image.width > 0;
}

// A page file read whole into memory is at most this large: the largest page decoded takes
// this much unpacked at 4 bytes a pixel; 1 MiB more leaves room for a header, a palette and
// the chunks a file may carry besides its pixels.
constexpr size_t kPageFileMaxBytes = size_t{PAGE_IMAGE_MAX_PIXELS} * 4 + (size_t{1} << 20);

class FontFiles {
  public:
    // The descriptor at `name`, read; null when it cannot be opened or read, and then
    // `failure` (may be null) says why when the file opened. The caller releases it with
    // free_font_descriptor.
    virtual FontDescriptor* ReadDescriptor(const FileName& name, DescriptorFailure* failure) = 0;
    // The page image at `name`, decoded; its pixels are null when the name yields no image, or
    // when `room` has none for it (see RefusedForRoom).
    virtual PageImage ReadPage(const FileName& name, const PageRoom& room) = 0;

  protected:
    ~FontFiles() = default;
};

// Local files through the C library, at their paths as given; a game path opens nothing.
class LocalFontFiles final : public FontFiles {
  public:
    FontDescriptor* ReadDescriptor(const FileName& name, DescriptorFailure* failure) override;
    PageImage ReadPage(const FileName& name, const PageRoom& room) override;
};

// Decodes a page file held in memory, as FontFiles::ReadPage does; its pixels are null when the
// bytes do not decode or `room` has none for them.
PageImage DecodePageBytes(const unsigned char* bytes, size_t length, const PageRoom& room);
