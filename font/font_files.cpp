/*
 * Adapts the page decoder and descriptor loader to the font layer's types. Both page functions
 * pass the caller's PageRoom through the decoder as a callback with a context pointer, and return
 * its outputs unchanged, so RefusedForRoom can tell a refusal from a failure.
 */
#include "font/font_files.h"

#include "font/page_decoder.h"

namespace {

// The decoder leaves the outputs 0 on a failure, and what it refused on a refusal.
PageImage Image(unsigned char* pixels, int width, int height, int channels) {
    return PageImage{width, height, channels, pixels};
}

int Fits(void* room, int width, int height, int channels) {
    return static_cast<const PageRoom*>(room)->Fits(width, height, channels) ? 1 : 0;
}

// Const is cast away only to pass through void*; Fits restores it before use.
void* Context(const PageRoom& room) { return const_cast<PageRoom*>(&room); }

}  // namespace

FontDescriptor* LocalFontFiles::ReadDescriptor(const FileName& name, DescriptorFailure* failure) {
    // Leaves `failure` untouched, so a caller must clear it beforehand, as LoadedFont::Load does.
    if (name.route != FileRoute::kLocal) return nullptr;
    return load_font_descriptor(name.path.c_str(), failure);
}

PageImage LocalFontFiles::ReadPage(const FileName& name, const PageRoom& room) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = nullptr;
    // Any other route keeps null pixels and width 0, which RefusedForRoom does not take for a
    // refusal, so LoadedFont::Load tries the next candidate.
    if (name.route == FileRoute::kLocal) {
        pixels = decode_page_image_if(name.path.c_str(), Fits, Context(room), &width, &height,
                                      &channels);
    }
    return Image(pixels, width, height, channels);
}

PageImage DecodePageBytes(const unsigned char* bytes, size_t length, const PageRoom& room) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = decode_page_image_from_memory_if(bytes, length, Fits, Context(room),
                                                             &width, &height, &channels);
    return Image(pixels, width, height, channels);
}
