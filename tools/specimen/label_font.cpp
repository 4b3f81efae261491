/*
 * Unpacks the built-in label font into a new temporary folder, which lasts as long as the
 * LabelFont object, and remembers the path of its descriptor. LabelText is separate from that: it
 * reduces a text to characters the font can draw.
 */
#include "tools/specimen/label_font.h"

#include <utf8.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "host/scratch_folder.h"
#include "tools/common/tool_error.h"
#include "tools/specimen/embedded_file.h"

LabelFont::LabelFont() {
    try {
        folder_ =
            host::MakeUniqueFolder(std::filesystem::temp_directory_path(), "letterwick-labels")
                .u8string();
    } catch (const std::exception& error) {
        throw ToolError(error.what());
    }
    for (const EmbeddedFile* file = kLabelFontFiles; file->name != nullptr; ++file) {
        const std::string path = folder_ + "/" + file->name;
        std::ofstream out(std::filesystem::u8path(path), std::ios::binary);
        out.write(reinterpret_cast<const char*>(file->bytes),
                  static_cast<std::streamsize>(file->size));
        if (!out) throw ToolError("cannot write " + path);
        // The descriptor is told from the page images by its ending; the size test keeps compare's
        // start from wrapping below zero on a short path.
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".fnt") == 0) {
            descriptorPath_ = path;
        }
    }
    if (descriptorPath_.empty()) throw ToolError("the label font has no descriptor");
}

LabelFont::~LabelFont() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::u8path(folder_), ignored);
}

std::string LabelText(const std::string& text) {
    std::string shown;
    const bool valid = utf8::is_valid(text.begin(), text.end());
    for (auto cursor = text.begin(); cursor != text.end();) {
        // One bad byte makes the whole text read bytewise: a valid "é" gives one '?', but beside a
        // stray byte its two bytes give two.
        const uint32_t character =
            valid ? utf8::unchecked::next(cursor) : static_cast<unsigned char>(*cursor++);
        shown += character >= 0x20 && character < 0x7F ? static_cast<char>(character) : '?';
    }
    return shown;
}
