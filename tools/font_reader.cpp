/*
 * Picks the reader for a BMFont descriptor from its first bytes, never from its file name. Binary
 * is tried first, then XML, and whatever matches neither is read as text.
 */
#include "tools/font_reader.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tools/tool_error.h"

namespace {

bool LooksLikeXml(const std::string& bytes) {
    // pugixml reads UTF-16 too, told by its byte-order mark.
    if (bytes.compare(0, 4, std::string("\xFF\xFE<\0", 4)) == 0) return true;
    // The explicit length keeps the zero byte in the string; without it the string would end
    // there. Input shorter than four bytes simply compares unequal.
    if (bytes.compare(0, 4, std::string("\xFE\xFF\0<", 4)) == 0) return true;
    // A UTF-8 byte-order mark is stepped over, then white space, before looking for "<".
    size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < bytes.size() && (bytes[i] == ' ' || (bytes[i] >= '\t' && bytes[i] <= '\r'))) ++i;
    return i < bytes.size() && bytes[i] == '<';
}

}  // namespace

SourceFont ReadSourceFont(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw ToolError(path + " is a folder, not a font descriptor");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError("cannot open " + path);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw ToolError("cannot read " + path);
    const std::string bytes = buffer.str();
    if (bytes.compare(0, 3, "BMF") == 0) return ReadBinaryForm(bytes, path);
    if (LooksLikeXml(bytes)) return ReadXmlForm(bytes, path);
    return ReadTextForm(bytes, path);
}

const char* FormName(FontForm form) {
    switch (form) {
        case FontForm::kXml:
            return "XML";
        case FontForm::kBinary:
            return "binary";
        case FontForm::kText:
            break;
    }
    return "text";
}
