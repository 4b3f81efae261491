#include "font/loaded_font.h"

#include <cstring>

#include "font/page_decoder.h"

namespace {

// The descriptor writes page names between double quotes and keeps them in the value; those
// two are dropped. A value written without them is the name as it stands.
bool PageName(const char* value, std::string* name) {
    if (value == nullptr) return false;
    size_t length = std::strlen(value);
    if (length >= 2 && value[0] == '"' && value[length - 1] == '"') {
        name->assign(value + 1, length - 2);
    } else {
        name->assign(value, length);
    }
    return true;
}

// The folder part of a path, up to and including its last separator; empty when it has none.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

PageImage DecodePage(const std::string& path) {
    PageImage image{0, 0, 0, nullptr};
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = decode_page_image(path.c_str(), &width, &height, &channels);
    if (pixels != nullptr) image = PageImage{width, height, channels, pixels};
    return image;
}

}  // namespace

void LoadedFont::Load(const char* file) {
    const std::string descriptorPath = basePath + file;
    descriptor.reset(load_font_descriptor(descriptorPath.c_str()));
    if (!descriptor) return;

    // Pages are looked up under the base path first; a page found nowhere there is looked for
    // once more beside the descriptor, where every other BMFont reader looks.
    const std::string descriptorFolder = FolderOf(descriptorPath);
    const int32_t pages = descriptor->pages;
    if (pages > 0) pageImages.reserve(static_cast<size_t>(pages));
    for (int32_t i = 0; i < pages; ++i) {
        PageImage image{0, 0, 0, nullptr};
        std::string name;
        if (PageName(descriptor->pageTable[i].file, &name)) {
            const std::string path = basePath + name;
            image = DecodePage(path);
            if (image.pixels == nullptr && !descriptorFolder.empty() &&
                descriptorFolder + name != path) {
                image = DecodePage(descriptorFolder + name);
            }
        }
        pageImages.push_back(image);
    }

    for (int32_t i = 0; i < descriptor->charsCount; ++i) {
        const CharEntry* glyph = &descriptor->charTable[i];
        glyphIndex[glyph->id] = glyph;  // of equal ids the last one wins
    }
    for (int32_t i = 0; i < descriptor->kerningsCount; ++i) {
        const KerningEntry* pair = &descriptor->kerningTable[i];
        kerningIndex.emplace_hint(kerningIndex.upper_bound(pair->first), pair->first, pair);
    }
}

LoadedFont::~LoadedFont() {
    if (descriptor) {
        for (PageImage& image : pageImages) {
            if (image.pixels != nullptr) free_page_image(image.pixels);
            image.pixels = nullptr;
        }
        descriptor.reset();
    }
}
