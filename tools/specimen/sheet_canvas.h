// Drawing on the specimen sheet: a 32-bit stand-in bitmap that the plug-in draws glyphs and
// labels into, and on which the command itself draws only plain marks (lines, boxes, fills)
// and copies of other bitmaps. Everything is clipped to the bitmap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/bitmap.h"
#include "plugin/host_api.h"

// The sheet's colours, 0xRRGGBB. The legend names the marks' colours.
namespace sheet_colour {
constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kGlyphArea = 0xF0F0F0;  // behind each glyph, so empty cells show
constexpr uint32_t kInk = 0x000000;        // what the plug-in draws from the font
constexpr uint32_t kLabel = 0x404040;
constexpr uint32_t kNote = 0x808080;
constexpr uint32_t kFinding = 0xC00000;
constexpr uint32_t kRectangle = 0x3070E0;
constexpr uint32_t kPenOrigin = 0xE02020;
constexpr uint32_t kBaseline = 0x20A040;
constexpr uint32_t kLineHeight = 0xF09000;
constexpr uint32_t kXAdvance = 0xB040D0;
}  // namespace sheet_colour

// The raw pixel of 0xRRGGBB in a 32-bit bitmap.
uint32_t SheetPixel(uint32_t rgb);

void FillRect(host::Bitmap& bitmap, int x, int y, int width, int height, uint32_t rgb);

// The rectangle filled with rgb only where its pixels still hold `under`: a mark drawn behind
// what is already there.
void FillBehind(host::Bitmap& bitmap, int x, int y, int width, int height, uint32_t rgb,
                uint32_t under);

// A one-pixel frame that encloses the rectangle: its pixels lie just outside it.
void FrameAround(host::Bitmap& bitmap, int x, int y, int width, int height, uint32_t rgb);

// `from` copied to (x, y), each pixel as a scale × scale block.
void CopyScaled(host::Bitmap& to, int x, int y, const host::Bitmap& from, int scale);

// Label text, drawn through the plug-in in the label font.
class Labels {
  public:
    Labels(IAGSFontRenderer& renderer, int fontNumber) : renderer_(renderer), font_(fontNumber) {}

    int Width(const std::string& text) const;
    int LineHeight() const;
    // Draws text (shown as LabelText shows it) with the top of its line at y.
    void Draw(host::Bitmap& bitmap, int x, int y, const std::string& text, uint32_t rgb) const;
    // Text, shown as LabelText shows it, broken at spaces into lines no wider than width; a
    // word wider than that is cut.
    std::vector<std::string> Wrap(const std::string& text, int width) const;

  private:
    IAGSFontRenderer& renderer_;
    int font_;
};
