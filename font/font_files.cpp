#include "font/font_files.h"

#include "font/page_decoder.h"

namespace {

// The decoder leaves the outputs 0 on a failure, and the claim on a refusal for the budget.
PageImage Image(unsigned char* pixels, int width, int height, int channels) {
    return PageImage{width, height, channels, pixels};
}

}  // namespace

FontDescriptor* LocalFontFiles::ReadDescriptor(const FileName& name, DescriptorFailure* failure) {
    if (name.route != FileRoute::kLocal) return nullptr;
    return load_font_descriptor(name.path.c_str(), failure);
}

PageImage LocalFontFiles::ReadPage(const FileName& name, size_t maxBytes) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = nullptr;
    if (name.route == FileRoute::kLocal) {
        pixels = decode_page_image_within(name.path.c_str(), maxBytes, &width, &height, &channels);
    }
    return Image(pixels, width, height, channels);
}

PageImage DecodePageBytes(const unsigned char* bytes, size_t length, size_t maxBytes) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels =
        decode_page_image_from_memory_within(bytes, length, maxBytes, &width, &height, &channels);
    return Image(pixels, width, height, channels);
}
