/*
 * Supplies the key lists and small text helpers that the rules share to grade and word a finding.
 * KeysOf follows the reader's own key table, while DrawingKeys is written out by hand, so the
 * latter must be kept in step with what the plug-in draws.
 */
#include "tools/common/findings/descriptor_lines/watched_line.h"

#include <algorithm>
#include <cctype>

std::string LineTable::EntryName() const {
    return which == DescriptorTable::kChars      ? "glyph"
           : which == DescriptorTable::kKernings ? "kerning pair"
                                                 : "page";
}

std::vector<std::string> KeysOf(Kind kind) {
    std::vector<std::string> keys;
    // The null pointer descriptor_key gives past a kind's last key ends the loop.
    for (size_t i = 0; const char* key = descriptor_key(kind, i); ++i) keys.emplace_back(key);
    return keys;
}

std::vector<std::string> DrawingKeys(Kind kind) {
    switch (kind) {
        case Kind::kCommon:
            return {"lineHeight"};
        case Kind::kPage:
            return {"file"};
        case Kind::kChar:
            return {"id", "x", "y", "width", "height", "xoffset", "yoffset", "xadvance", "page"};
        case Kind::kKerning:
            return {"first", "second", "amount"};
        default:
            return {};
    }
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Lower(std::string text) {
    // The cast is needed because std::tolower is undefined for negative values, which bytes beyond
    // ASCII can have as char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Counted(int64_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
