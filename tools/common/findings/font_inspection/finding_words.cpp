/*
 * Puts glyph ids, channel counts and quantities into the words that findings use. GlyphName passes
 * an id through Reachable first, and only then may it go on to Utf8, which does no checking of its
 * own.
 */
#include "tools/common/findings/font_inspection/finding_words.h"

#include <cstdio>

namespace {

// The lead byte holds the top bits and each byte after it six more. The euro sign, U+20AC, needs
// three: 0xE2, 0x82, 0xAC. A surrogate or a value above 0x10FFFF would give bytes that are not
// valid UTF-8.
std::string Utf8(uint32_t codePoint) {
    std::string text;
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return text;
}

}  // namespace

std::string ChannelName(int channels) {
    switch (channels) {
        case 1:
            return "grey";
        case 2:
            return "grey and alpha";
        case 3:
            return "RGB";
        case 4:
            return "RGBA";
        default:
            return std::to_string(channels) + " channels";
    }
}

bool Reachable(int32_t id) { return id > 0 && id <= 0x10FFFF && (id < 0xD800 || id > 0xDFFF); }

std::string GlyphName(int32_t id) {
    // This also keeps negative ids from the unsigned cast below, where -3 would turn into
    // 4294967293.
    if (!Reachable(id)) return "id " + std::to_string(id);
    const uint32_t codePoint = static_cast<uint32_t>(id);
    // These would show as nothing or as a blank between the quotes, or disturb the text around
    // them, so they are named by number. The plain space, 32, is not among them and is quoted as
    // it is.
    const bool invisible = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0xA0) ||
                           codePoint == 0xAD || (codePoint >= 0x2000 && codePoint <= 0x200F) ||
                           (codePoint >= 0x2028 && codePoint <= 0x202F) || codePoint == 0xFEFF;
    if (invisible) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", codePoint);
        return std::string(name) + " (" + std::to_string(id) + ")";
    }
    return "'" + Utf8(codePoint) + "' (" + std::to_string(id) + ")";
}

std::string Plural(int64_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
