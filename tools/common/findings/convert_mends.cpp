#include "tools/common/findings/convert_mends.h"

#include <algorithm>

namespace {

const char kConvert[] = "convert";
const char kFromDistanceField[] = "convert --from-distance-field";

struct Mend {
    const char* code;
    const char* call;
};

// Findings convert mends in any font it can read, and what in convert mends them.
const Mend kMends[] = {
    // The lenient text reader (text_form_reader.cpp) reads what the plug-in passes over: a
    // byte-order mark, indented lines, kinds and keys in any letter case, tabs and blanks of
    // any kind between attributes, a blank before "=", quoted values whole, CR as a line end, a
    // NUL as a blank, lines of any length, quoted numbers, a quote that never closes.
    {"byte-order-mark", kConvert},
    {"line-begins-with-blank", kConvert},
    {"line-kind-case", kConvert},
    {"key-case", kConvert},
    {"tab-between-attributes", kConvert},
    {"empty-key", kConvert},
    {"key-inside-value", kConvert},
    {"carriage-return", kConvert},
    {"nul-byte", kConvert},
    {"line-too-long", kConvert},
    {"number-quoted", kConvert},
    {"page-file-half-quoted", kConvert},
    // It keeps every entry line, whatever the count lines around it say, and writes each
    // table's lines after a count equal to them, with page names quoted.
    {"table-made-again", kConvert},
    {"entry-before-count", kConvert},
    {"entry-overwritten", kConvert},
    {"entry-out-of-order", kConvert},
    {"count-negative", kConvert},
    {"count-too-small", kConvert},
    {"count-too-large", kConvert},
    {"page-file-unquoted", kConvert},
    // What convert sets right in the font itself (font_builder.cpp, convert.cpp).
    {"kerning-first-zero", kConvert},
    {"no-space", kConvert},
    {"distance-field", kFromDistanceField},
};

bool HasDrawnGlyph(const BmFont& font) {
    return std::any_of(font.chars.begin(), font.chars.end(), [](const CharEntry& glyph) {
        return glyph.width > 0 && glyph.height > 0 && glyph.page >= 0;
    });
}

// The call that mends the finding, or null. Some findings are mended only where the lenient
// reading finds what the plug-in's reading missed: a common line (convert reads no font
// without one), a lineHeight, a glyph that draws.
const char* MendOf(const Finding& finding, const SourceFont& source) {
    for (const Mend& mend : kMends) {
        if (finding.code == mend.code) return mend.call;
    }
    if (finding.code == "no-common-line") return kConvert;
    if (finding.code == "line-height-zero" && source.font.lineHeight > 0) return kConvert;
    if (finding.code == "no-glyphs" && HasDrawnGlyph(source.font)) return kConvert;
    return nullptr;
}

}  // namespace

void NameConvertMends(const SourceFont* source, Findings& findings) {
    if (source == nullptr) return;
    for (Finding& finding : findings.all()) {
        if (const char* call = MendOf(finding, *source)) finding.mend = call;
    }
}
