// The glyph walk that measuring and drawing share.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <utf8.h>

#include <cstdint>
#include <cstring>

#include "font/loaded_font.h"
#include "render/text_options.h"

// The first byte of [from, last) that is not ASCII, or last. Eight bytes at a time: most texts
// a game measures are ASCII throughout, and UTF8-CPP's check takes a byte at a time, which
// was a seventh of measuring a word on 32-bit x86.
inline const char* SkipAscii(const char* from, const char* last) {
    while (last - from >= 8) {
        uint64_t eight;
        std::memcpy(&eight, from, sizeof eight);
        if ((eight & 0x8080808080808080u) != 0) break;
        from += 8;
    }
    while (from < last && static_cast<unsigned char>(*from) < 0x80) ++from;
    return from;
}

// True when text (NUL-terminated) can be read in the encoding: well-formed UTF-8, or any text
// at all as ANSI. *end is then set to its NUL.
inline bool ValidateText(const char* text, const char** end,
                         TextEncoding encoding = TextEncoding::Utf8) {
    if (text == nullptr) return false;
    const char* last = text + std::strlen(text);
    // ASCII is well-formed UTF-8 whatever follows it, so the check starts where it ends.
    if (encoding == TextEncoding::Utf8 && !utf8::is_valid(SkipAscii(text, last), last)) {
        return false;
    }
    *end = last;
    return true;
}

// The kerning amount to apply between two glyphs drawn next to each other: the amount of the
// first pair (in descriptor order) with these first and second code points, else 0. The
// kerning lookup answers it in constant time; it is built from kerningIndex at load and agrees
// with it.
LW_GLYPH_STEP int32_t KerningAmount(const LoadedFont& font, int32_t first, int32_t second) {
    return font.kerningLookup.Amount(first, second);
}

// Calls onGlyph(const CharEntry& glyph, int32_t kerning) for each code point of [text, end)
// that the font has a glyph for, in text order. kerning is the amount to apply before the
// glyph. The text must have passed ValidateText in the same encoding, so decoding cannot fail.
// An ANSI text's code points are its bytes: C3 A9 is 195 then 169, not U+00E9.
//
// Code points without a glyph are skipped and do not break a kerning pair: the previous code
// point is that of the last glyph produced. The first glyph pairs with code point 0, which a
// NUL-terminated text cannot hold.
template <typename OnGlyph>
LW_GLYPH_STEP void WalkGlyphs(const LoadedFont& font, const char* text, const char* end,
                              TextEncoding encoding, OnGlyph&& onGlyph) {
    const bool bytes = encoding == TextEncoding::Ansi;
    int32_t previous = 0;
    const char* cursor = text;
    while (cursor < end) {
        // One byte is the common case; the compiler does not inline utf8::unchecked::next.
        const unsigned char lead = static_cast<unsigned char>(*cursor);
        const int32_t codePoint = lead < 0x80 || bytes
                                      ? (++cursor, lead)
                                      : static_cast<int32_t>(utf8::unchecked::next(cursor));
        const CharEntry* glyph = font.glyphLookup.Find(codePoint);  // as glyphIndex would answer
        if (glyph == nullptr) continue;
        const int32_t kerning = KerningAmount(font, previous, codePoint);
        previous = codePoint;
        onGlyph(*glyph, kerning);
    }
}

template <typename OnGlyph>
void WalkGlyphs(const LoadedFont& font, const char* text, const char* end, OnGlyph&& onGlyph) {
    WalkGlyphs(font, text, end, TextEncoding::Utf8, onGlyph);
}
