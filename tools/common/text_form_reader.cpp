// The text form read leniently, as a person reading it would: lines end at LF, CR or both;
// a byte-order mark, indentation and blanks of any kind between attributes are passed over;
// kinds and keys are read in any letter case; values may be quoted or not; counts are not
// needed, since the lines themselves are counted.
#include <string>

#include "tools/common/font_builder.h"
#include "tools/common/font_reader.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\0'; }

// A quoted value ends at the first quote followed by a blank or the line end, so values like
// letter=""" or a face with a quote inside keep the attributes after them; a quote that never
// closes runs to the line end.
size_t QuotedValueEnd(const std::string& line, size_t start) {
    for (size_t i = start; i < line.size(); ++i) {
        if (line[i] == '"' && (i + 1 == line.size() || IsBlank(line[i + 1]))) return i;
    }
    return line.size();
}

void ReadLine(const std::string& line, int lineNumber, FontBuilder* builder) {
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && IsBlank(line[i])) ++i;
    };
    skipBlanks();
    const size_t wordStart = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    const FontBuilder::Kind kind = FontBuilder::KindOf(line.substr(wordStart, i - wordStart));
    if (kind == FontBuilder::Kind::kNone) return;
    builder->Begin(kind, lineNumber);
    while (true) {
        skipBlanks();
        if (i >= line.size()) break;
        const size_t keyStart = i;
        while (i < line.size() && !IsBlank(line[i]) && line[i] != '=') ++i;
        const std::string key = line.substr(keyStart, i - keyStart);
        skipBlanks();
        if (i >= line.size() || line[i] != '=') {
            builder->Set(key, "1");  // a key alone, as in "distanceField"
            continue;
        }
        ++i;
        skipBlanks();
        std::string value;
        if (i < line.size() && line[i] == '"') {
            const size_t end = QuotedValueEnd(line, i + 1);
            value = line.substr(i + 1, end - (i + 1));
            i = end + 1;
        } else {
            const size_t start = i;
            while (i < line.size() && !IsBlank(line[i])) ++i;
            value = line.substr(start, i - start);
        }
        builder->Set(key, value);
    }
}

}  // namespace

SourceFont ReadTextForm(const std::string& bytes, const std::string& name) {
    FontBuilder builder;
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int lineNumber = 1;  // counted in LFs alone, as the plug-in and check count them
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        ReadLine(bytes.substr(start, end - start), lineNumber, &builder);
        start = end;
        if (start < bytes.size() && bytes[start] == '\r') ++start;
        if (start < bytes.size() && bytes[start] == '\n') {
            ++start;
            ++lineNumber;
        }
    }
    return builder.Finish(FontForm::kText, name);
}
