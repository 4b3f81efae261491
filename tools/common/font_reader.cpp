#include "tools/common/font_reader.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tools/common/file_names.h"
#include "tools/common/tool_error.h"

namespace {

bool LooksLikeXml(const std::string& bytes) {
    // pugixml reads UTF-16 too, told by its byte-order mark.
    if (bytes.compare(0, 4, std::string("\xFF\xFE<\0", 4)) == 0) return true;
    if (bytes.compare(0, 4, std::string("\xFE\xFF\0<", 4)) == 0) return true;
    size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < bytes.size() && (bytes[i] == ' ' || (bytes[i] >= '\t' && bytes[i] <= '\r'))) ++i;
    return i < bytes.size() && bytes[i] == '<';
}

}  // namespace

SourceFont ReadSourceFont(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(PathFromName(path), error)) {
        throw ToolError(path + " is a folder, not a font descriptor");
    }
    std::ifstream in(PathFromName(path), std::ios::binary);
    if (!in) throw ToolError("cannot open " + path);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw ToolError("cannot read " + path);
    return ReadSourceBytes(buffer.str(), path);
}

FontForm FormOf(const std::string& bytes) {
    if (bytes.compare(0, 3, "BMF") == 0) return FontForm::kBinary;
    return LooksLikeXml(bytes) ? FontForm::kXml : FontForm::kText;
}

SourceFont ReadSourceBytes(const std::string& bytes, const std::string& name) {
    switch (FormOf(bytes)) {
        case FontForm::kBinary:
            return ReadBinaryForm(bytes, name);
        case FontForm::kXml:
            return ReadXmlForm(bytes, name);
        case FontForm::kText:
            break;
    }
    return ReadTextForm(bytes, name);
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
