#include "font/font_files.h"

#include "font/page_decoder.h"

namespace {

PageImage Image(unsigned char* pixels, int width, int height, int channels) {
    if (pixels == nullptr) return PageImage{0, 0, 0, nullptr};
    return PageImage{width, height, channels, pixels};
}

}  // namespace

FontDescriptor* LocalFontFiles::ReadDescriptor(const FileName& name) {
    if (name.route != FileRoute::kLocal) return nullptr;
    return load_font_descriptor(name.path.c_str());
}

PageImage LocalFontFiles::ReadPage(const FileName& name) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = nullptr;
    if (name.route == FileRoute::kLocal) {
        pixels = decode_page_image(name.path.c_str(), &width, &height, &channels);
    }
    return Image(pixels, width, height, channels);
}

PageImage DecodePageBytes(const unsigned char* bytes, size_t length) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels =
        decode_page_image_from_memory(bytes, length, &width, &height, &channels);
    return Image(pixels, width, height, channels);
}
