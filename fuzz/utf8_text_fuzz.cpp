// UTF-8 texts against one fixed font: every input is a text. A validator and a decoder of our
// own, written from the Unicode definition of well-formed UTF-8, say what the plug-in must do:
// measure and draw a valid text with the widths the font gives its code points, and neither
// measure nor draw nor call the host for any other.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/bitmap.h"
#include "host/engine.h"
#include "plugin/letterwick.h"

namespace {

struct Glyph {
    int32_t id;
    int32_t x, y, width, height, xoffset, yoffset, xadvance;
};

// Code points at the edges of each encoded length, and a few common ones. Every width and
// advance differs, so a code point decoded as another shows in the width.
const Glyph kGlyphs[] = {
    {32, 0, 0, 0, 0, 0, 0, 4},
    {65, 0, 0, 7, 9, 0, 1, 8},
    {86, 8, 0, 6, 9, -1, 1, 9},
    {105, 16, 0, 2, 9, 0, 0, 3},
    {0x7F, 20, 0, 3, 5, 0, 2, 5},
    {0x80, 24, 0, 4, 5, 1, 0, 6},
    {233, 30, 0, 5, 12, 0, -2, 7},
    {0x7FF, 36, 0, 6, 6, 0, 0, 10},
    {0x800, 44, 0, 7, 6, 0, 0, 11},
    {0x20AC, 52, 0, 8, 9, 2, 0, 13},
    {0x4E00, 0, 16, 11, 11, 0, 0, 14},
    {0xFFFD, 12, 16, 9, 9, 0, 0, 15},
    {0xFFFF, 22, 16, 10, 10, 0, 0, 17},
    {0x10000, 34, 16, 12, 8, 0, 0, 19},
    {0x1F600, 48, 16, 13, 13, -3, 0, 21},  // runs past the page's right edge
    {0x10FFFF, 56, 40, 16, 30, 0, 0, 23},  // runs past its right and bottom edges
};

struct Kerning {
    int32_t first, second, amount;
};

const Kerning kKernings[] = {
    {0, 65, 2},                  // before a text's first glyph "A"
    {65, 86, -2}, {65, 86, -7},  // the first of a duplicate pair applies
    {86, 65, -1}, {233, 0x20AC, 3}, {0x1F600, 0x10FFFF, -4}, {0x10FFFF, 0x10FFFF, 1000000000},
};

constexpr int kPageSize = 64;

std::string FontDescriptorText() {
    std::string text = "info face=\"Fixed\" size=16\n";
    text += "common lineHeight=18 base=14 scaleW=64 scaleH=64 pages=1\n";
    text += "page id=0 file=\"fixed_0.png\"\n";
    text += "chars count=" + std::to_string(std::size(kGlyphs)) + "\n";
    for (const Glyph& g : kGlyphs) {
        text += "char id=" + std::to_string(g.id) + " x=" + std::to_string(g.x) +
                " y=" + std::to_string(g.y) + " width=" + std::to_string(g.width) +
                " height=" + std::to_string(g.height) + " xoffset=" + std::to_string(g.xoffset) +
                " yoffset=" + std::to_string(g.yoffset) +
                " xadvance=" + std::to_string(g.xadvance) + " page=0 chnl=15\n";
    }
    text += "kernings count=" + std::to_string(std::size(kKernings)) + "\n";
    for (const Kerning& k : kKernings) {
        text += "kerning first=" + std::to_string(k.first) + " second=" + std::to_string(k.second) +
                " amount=" + std::to_string(k.amount) + "\n";
    }
    return text;
}

// Well-formed UTF-8 as Unicode defines it (its table of well-formed byte sequences): each
// second byte's range depends on the lead byte. Appends the code points when valid.
bool DecodeUtf8(const unsigned char* text, size_t length, std::vector<uint32_t>* codePoints) {
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = text[i];
        int continuation = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
        uint32_t value = 0;
        if (lead <= 0x7F) {
            value = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
            value = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuation = 2;
            value = lead & 0x0Fu;
            if (lead == 0xE0) low = 0xA0;   // no overlong three-byte forms
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuation = 3;
            value = lead & 0x07u;
            if (lead == 0xF0) low = 0x90;   // no overlong four-byte forms
            if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
        } else {
            return false;
        }
        if (length - i - 1 < size_t(continuation)) return false;
        for (int k = 1; k <= continuation; ++k) {
            const unsigned char byte = text[i + size_t(k)];
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            if (byte < min || byte > max) return false;
            value = (value << 6) | (byte & 0x3Fu);
        }
        codePoints->push_back(value);
        i += size_t(continuation) + 1;
    }
    return true;
}

const Glyph* FindGlyph(uint32_t codePoint) {
    for (const Glyph& g : kGlyphs) {
        if (uint32_t(g.id) == codePoint) return &g;
    }
    return nullptr;
}

int64_t KerningBetween(uint32_t first, uint32_t second) {
    for (const Kerning& k : kKernings) {
        if (uint32_t(k.first) == first && uint32_t(k.second) == second) return k.amount;
    }
    return 0;
}

// The width by its definition: the pen where the last glyph starts, plus its width.
int64_t ExpectedWidth(const std::vector<uint32_t>& codePoints) {
    int64_t pen = 0, lastAdvance = 0, lastWidth = 0;
    uint32_t previous = 0;
    for (uint32_t codePoint : codePoints) {
        const Glyph* glyph = FindGlyph(codePoint);
        if (glyph == nullptr) continue;
        pen += KerningBetween(previous, codePoint) + glyph->xadvance;
        previous = codePoint;
        lastAdvance = glyph->xadvance;
        lastWidth = glyph->width;
    }
    return pen - lastAdvance + lastWidth;
}

struct FixedFont {
    host::StandInEngine engine;
    Letterwick renderer;

    FixedFont() {
        fuzz::EnterWorkFolder();
        const std::string descriptor = FontDescriptorText();
        fuzz::WriteBytes("fixed.fnt", reinterpret_cast<const uint8_t*>(descriptor.data()),
                         descriptor.size());
        // Every glyph rectangle fully covered, the rest of the page empty.
        std::vector<uint8_t> page(kPageSize * kPageSize, 0);
        for (const Glyph& g : kGlyphs) {
            for (int32_t row = g.y; row < g.y + g.height && row < kPageSize; ++row) {
                for (int32_t column = g.x; column < g.x + g.width && column < kPageSize; ++column) {
                    page[size_t(row * kPageSize + column)] = 255;
                }
            }
        }
        fuzz::WritePng("fixed_0.png", kPageSize, kPageSize, 1, page.data());
        renderer.engine = &engine;
        renderer.LoadFont("fixed.fnt", 7);
        fuzz::Check(renderer.FindFont(7) != nullptr, "the fixed font does not load");
    }
};

void Draw(FixedFont& font, const char* text, bool valid, int width, int height, int depth) {
    host::Bitmap bitmap(width, height, depth);
    font.engine.calls.clear();
    font.renderer.RenderText(text, 7, bitmap.handle(), -5, 3, 0x00C0FFEE);
    fuzz::Check(bitmap.GuardsIntact(), "RenderText wrote outside the bitmap's rows");
    fuzz::Check(font.engine.unreleasedSurfaces() == 0, "a surface left acquired");
    fuzz::Check(font.engine.calls.size() == (valid ? 5u : 0u), "host calls for the text's kind");
    if (valid) return;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            fuzz::Check(bitmap.Pixel(x, y) == 0, "an invalid text drew");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FixedFont* font = new FixedFont();  // kept for the whole run

    // The host's text ends at its first NUL; the copy is exactly that long, NUL included.
    const void* nul = std::memchr(data, 0, size);
    const size_t length = nul != nullptr ? size_t(static_cast<const uint8_t*>(nul) - data) : size;
    std::unique_ptr<char[]> text(new char[length + 1]);
    if (length > 0) std::memcpy(text.get(), data, length);
    text[length] = '\0';

    std::vector<uint32_t> codePoints;
    const bool valid =
        DecodeUtf8(reinterpret_cast<const unsigned char*>(text.get()), length, &codePoints);

    const int width = font->renderer.GetTextWidth(text.get(), 7);
    int64_t expected = valid ? ExpectedWidth(codePoints) : 0;
    if (expected > INT32_MAX) expected = INT32_MAX;
    if (expected < INT32_MIN) expected = INT32_MIN;
    fuzz::Check(width == expected, "a width other than the font gives");
    fuzz::Check(font->renderer.GetTextHeight(text.get(), 7) == 18, "a height other than 18");

    font->renderer.EnsureTextValidForFont(text.get(), 7);
    fuzz::Check(std::memcmp(text.get(), data, length) == 0 && text[length] == '\0',
                "the text was changed");

    Draw(*font, text.get(), valid, 96, 24, 32);
    Draw(*font, text.get(), valid, 40, 12, 8);
    Draw(*font, text.get(), valid, 1, 1, 16);
    Draw(*font, text.get(), valid, 0, 0, 24);
    return 0;
}
