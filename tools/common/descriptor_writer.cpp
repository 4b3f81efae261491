/*
 * Builds the whole descriptor as one string and only then opens the file, so nothing on disk is
 * touched until the text is complete. Runs of numbers pass through Append's fixed buffer, while
 * strings are joined to the output directly and so are not bound by its size. FormatDescriptor
 * cleans and quotes face and charset itself but copies page names as they stand, which is why they
 * must pass IsPlainPageName beforehand.
 */
#include "tools/common/descriptor_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "descriptor/descriptor_reader.h"
#include "tools/common/file_names.h"
#include "tools/common/tool_error.h"

namespace {

// Far inside the bytes the reader takes per line, with room for every other info key, and
// inside the characters it keeps of a value.
constexpr size_t kStringMax = 200;
constexpr size_t kPageNameMax = 400;
static_assert(kPageNameMax + 2 <= DESCRIPTOR_VALUE_MAX && kStringMax + 2 <= DESCRIPTOR_VALUE_MAX,
              "a written value comes back whole, quotes included");
// Face and charset at full length take 400 bytes; the other 300 are for the quotes, keys and
// numbers around them.
static_assert(2 * kStringMax + 300 < DESCRIPTOR_PIECE_MAX, "the info line stays one piece");

// Cuts first, then swaps one byte for one byte, so the result is at most 202 bytes with its
// quotes.
std::string QuotedString(const std::string& text) {
    std::string value = text.substr(0, kStringMax);
    for (char& c : value) {
        if (c == '"') c = '\'';
        // Without the cast, a signed char would make the bytes of a UTF-8 letter negative, and
        // they would be blanked as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return "\"" + value + "\"";
}

// Checked as the printf that formats it: on Windows MinGW's own (__USE_MINGW_ANSI_STDIO), whose
// formats the compiler knows as gnu_printf, not those of the system's msvcrt.
#if defined(__MINGW_PRINTF_FORMAT)
#define LETTERWICK_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define LETTERWICK_PRINTF_FORMAT printf
#endif
void Append(std::string* out, const char* format, ...)
    __attribute__((format(LETTERWICK_PRINTF_FORMAT, 2, 3)));

void Append(std::string* out, const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the full text would have had, not what fitted: the smaller of
    // that and 511 keeps the append inside the buffer. A negative result is a formatting error and
    // adds nothing.
    if (length > 0) out->append(line, std::min(static_cast<size_t>(length), sizeof line - 1));
}

}  // namespace

std::string FormatDescriptor(const BmFont& font) {
    std::string out;
    out += "info face=" + QuotedString(font.face);
    Append(&out, " size=%d bold=%d italic=%d", font.size, font.bold, font.italic);
    out += " charset=" + QuotedString(font.charset);
    Append(&out,
           " unicode=%d stretchH=%d smooth=%d aa=%d padding=%d,%d,%d,%d spacing=%d,%d "
           "outline=%d\n",
           font.unicode, font.stretchH, font.smooth, font.aa, font.padding[0], font.padding[1],
           font.padding[2], font.padding[3], font.spacing[0], font.spacing[1], font.outline);
    Append(&out,
           "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=%zu packed=%d alphaChnl=%d "
           "redChnl=%d greenChnl=%d blueChnl=%d\n",
           font.lineHeight, font.base, font.scaleW, font.scaleH, font.pageFiles.size(), font.packed,
           font.alphaChnl, font.redChnl, font.greenChnl, font.blueChnl);
    for (size_t page = 0; page < font.pageFiles.size(); ++page) {
        // The id is the page's place in pageFiles, counted from 0, so reordering that vector
        // renumbers the pages and each glyph's page number has to follow.
        out += "page id=" + std::to_string(page) + " file=\"" + font.pageFiles[page] + "\"\n";
    }
    Append(&out, "chars count=%zu\n", font.chars.size());
    for (const CharEntry& glyph : font.chars) {
        Append(&out,
               "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d "
               "page=%d chnl=%d\n",
               glyph.id, glyph.x, glyph.y, glyph.width, glyph.height, glyph.xoffset, glyph.yoffset,
               glyph.xadvance, glyph.page, glyph.chnl);
    }
    Append(&out, "kernings count=%zu\n", font.kernings.size());
    for (const KerningEntry& pair : font.kernings) {
        Append(&out, "kerning first=%d second=%d amount=%d\n", pair.first, pair.second,
               pair.amount);
    }
    return out;
}

void WriteDescriptor(const std::filesystem::path& path, const BmFont& font) {
    const std::string text = FormatDescriptor(font);
    // Binary mode keeps the "\n" line ends as they are on Windows too.
    std::FILE* out = OpenFileByName(NameFromPath(path), "wb");
    if (out == nullptr) throw ToolError("cannot write " + NameFromPath(path));
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose stands first in the condition so that it runs even after a short write. It also
    // flushes buffered bytes, so a full disk may show only here.
    if (std::fclose(out) != 0 || !written) throw ToolError("cannot write " + NameFromPath(path));
}

bool IsPlainPageName(const std::string& name) {
    if (name.empty() || name.size() > kPageNameMax) return false;
    for (char c : name) {
        // Blanks and the bytes of UTF-8 letters pass; the cast keeps the latter from looking like
        // control characters.
        if (c == '"' || c == '=' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}
