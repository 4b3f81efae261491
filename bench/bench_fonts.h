// The fonts the benchmarks run on, written at start into a scratch folder: a Latin font (about
// 200 glyphs, 1,000 kerning pairs) and a CJK-sized one (20,000 glyphs, 100,000 pairs), each
// with greyscale PNG pages of drawn glyph shapes, and the paragraphs measured with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct GeneratedFont {
    std::string descriptor;          // file name, relative to the scratch folder
    std::vector<std::string> pages;  // page file names, the same way
    int64_t descriptorBytes = 0;
    int32_t glyphs = 0;
    int32_t kernings = 0;
};

// All write into the working folder.
GeneratedFont WriteLatinFont();
// The Latin font again, glyph for glyph, with RGBA pages: its coverage in alpha, colours in red,
// green and blue.
GeneratedFont WriteLatinColourFont();
GeneratedFont WriteCjkFont();

// Texts of exactly `codePoints` code points, the same on every run.
std::string AsciiParagraph(int codePoints);
std::string LatinCyrillicParagraph(int codePoints);  // 2-byte letters among ASCII ones
std::string CjkParagraph(int codePoints);            // 3-byte ideographs the CJK font has

// Number of code points in a valid UTF-8 text.
int64_t CountCodePoints(const std::string& text);

}  // namespace bench
