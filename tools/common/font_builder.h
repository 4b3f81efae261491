// What the text and XML readers share: both meet elements (lines or tags) of a kind, each with
// key and value texts, and hand them here, so that which key goes where is decided once. The
// binary reader fills the same record directly. Finish mends the result (see font_reader.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/common/font_reader.h"

class FontBuilder {
  public:
    enum class Kind { kNone, kInfo, kCommon, kPage, kChars, kChar, kKernings, kKerning, kField };

    // The kind of an element by its name, in any letter case; kNone for names of no use.
    static Kind KindOf(const std::string& name);

    // Starts an element: a page, char or kerning element adds an entry that its attributes fill.
    // `line` is where the element stands in the text form, 0 when unknown.
    void Begin(Kind kind, int line = 0);
    // One attribute of the element last begun; the key in any letter case, the value without
    // its quotes. Unknown keys are passed over.
    void Set(const std::string& key, const std::string& value);

    // For the binary reader: the records filled directly.
    BmFont& font() { return source_.font; }
    std::vector<std::pair<int32_t, std::string>>& pages() { return pages_; }  // id, file
    DistanceFieldKeys& distanceField() { return source_.distanceField; }
    void SawCommon() { sawCommon_ = true; }

    // The font, mended. Throws ToolError when no common element came: then it is no font.
    SourceFont Finish(FontForm form, const std::string& name);

  private:
    void MarkDistanceField();

    SourceFont source_;
    std::vector<std::pair<int32_t, std::string>> pages_;
    Kind kind_ = Kind::kNone;
    int line_ = 0;
    bool sawCommon_ = false;
};

// A decimal as lenient readers take it: blanks, a sign, digits up to the first other character
// (so "12.5" is 12 and "abc" 0), saturating at the 32-bit limits.
int32_t LenientNumber(const std::string& text);
