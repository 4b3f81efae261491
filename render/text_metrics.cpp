// The renderer's answers to GetTextWidth and GetTextHeight.
#include <climits>
#include <cstdint>

#include "plugin/letterwick.h"
#include "render/glyph_walk.h"

namespace {

int32_t ClampToInt(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

// The pen position at which the last glyph starts, plus that glyph's width. Sums are taken in
// 64 bits so that no font's values can overflow them.
int Letterwick::GetTextWidth(const char* text, int fontNumber) noexcept {
    const char* end = nullptr;
    if (!ValidateText(text, &end)) return 0;
    const LoadedFont* font = FindFont(fontNumber);
    if (font == nullptr) return 0;

    int64_t total = 0;
    int64_t lastAdvance = 0;
    int64_t lastWidth = 0;
    WalkGlyphs(*font, text, end, [&](const CharEntry& glyph, int32_t kerning) {
        total += int64_t{kerning} + glyph.xadvance;
        lastAdvance = glyph.xadvance;
        lastWidth = glyph.width;
    });
    return ClampToInt(total - lastAdvance + lastWidth);
}

int Letterwick::GetTextHeight(const char*, int fontNumber) noexcept {
    const LoadedFont* font = FindFont(fontNumber);
    if (font == nullptr) return 0;
    return font->descriptor->lineHeight;
}
