/*
 * Measures text over the same glyph walk as drawing, so skipped code points and kerning count
 * alike in both.
 */
#include "render/text_metrics.h"

#include <climits>

#include "render/glyph_walk.h"

namespace {

int32_t ClampToInt(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

// Sums are taken in 64 bits so that no font's values can overflow them.
int32_t TextWidth(const LoadedFont& font, const char* text, const char* end,
                  TextEncoding encoding) noexcept {
    int64_t total = 0;
    int64_t lastAdvance = 0;
    int64_t lastWidth = 0;
    WalkGlyphs(font, text, end, encoding, [&](const CharEntry& glyph, int32_t kerning) {
        total += int64_t{kerning} + glyph.xadvance;
        lastAdvance = glyph.xadvance;
        lastWidth = glyph.width;
    });
    // Advances 10 and 12, kerning -1 between them and a last width of 9 give 21 - 12 + 9 = 18.
    return ClampToInt(total - lastAdvance + lastWidth);
}

int32_t TextHeight(const LoadedFont& font) noexcept {
    // Without a descriptor the height is 0.
    return font.descriptor ? font.descriptor->lineHeight : 0;
}
