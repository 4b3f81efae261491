/*
 * Puts plain marks and label text on a bitmap. FillRect and FillBehind take 0xRRGGBB and convert
 * it through SheetPixel, FrameAround is built from four FillRect calls, and CopyScaled moves raw
 * pixels unchanged. Labels ties one renderer to one font number; Width, Draw and Wrap all pass
 * text through LabelText, so a measured width belongs to the text that is drawn.
 */
#include "tools/specimen/sheet_canvas.h"

#include <algorithm>
#include <cstdint>

#include "tools/specimen/label_font.h"

// The top byte is forced to 0xFF, so 0x3070E0 becomes 0xFF3070E0.
uint32_t SheetPixel(uint32_t rgb) { return 0xFF000000u | (rgb & 0xFFFFFF); }

void FillRect(host::Bitmap& bitmap, int x, int y, int width, int height, uint32_t rgb) {
    const uint32_t pixel = SheetPixel(rgb);
    // The sum is taken in 64 bits so that a far-off x cannot overflow. With x = -2 and width 5,
    // right is 3 and columns 0 to 2 are filled.
    const int64_t right = std::min<int64_t>(int64_t{x} + width, bitmap.width());
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, bitmap.height());
    for (int row = std::max(y, 0); row < bottom; ++row) {
        for (int column = std::max(x, 0); column < right; ++column) {
            bitmap.SetPixel(column, row, pixel);
        }
    }
}

void FillBehind(host::Bitmap& bitmap, int x, int y, int width, int height, uint32_t rgb,
                uint32_t under) {
    const uint32_t pixel = SheetPixel(rgb);
    const uint32_t old = SheetPixel(under);
    const int64_t right = std::min<int64_t>(int64_t{x} + width, bitmap.width());
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, bitmap.height());
    for (int row = std::max(y, 0); row < bottom; ++row) {
        for (int column = std::max(x, 0); column < right; ++column) {
            // The whole raw pixel is compared, top byte included, so a pixel one shade off `under`
            // keeps its colour.
            if (bitmap.Pixel(column, row) == old) bitmap.SetPixel(column, row, pixel);
        }
    }
}

void FrameAround(host::Bitmap& bitmap, int x, int y, int width, int height, uint32_t rgb) {
    // For a 4 by 3 rectangle at (10, 10), the rows at y 9 and 13 run from x 9 to 14, corners
    // included, and the sides fill the rows between.
    FillRect(bitmap, x - 1, y - 1, width + 2, 1, rgb);
    FillRect(bitmap, x - 1, y + height, width + 2, 1, rgb);
    FillRect(bitmap, x - 1, y, 1, height, rgb);
    FillRect(bitmap, x + width, y, 1, height, rgb);
}

void CopyScaled(host::Bitmap& to, int x, int y, const host::Bitmap& from, int scale) {
    for (int row = 0; row < from.height(); ++row) {
        for (int column = 0; column < from.width(); ++column) {
            const uint32_t pixel = from.Pixel(column, row);
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    to.SetPixel(x + column * scale + dx, y + row * scale + dy, pixel);
                }
            }
        }
    }
}

int Labels::Width(const std::string& text) const {
    return renderer_.GetTextWidth(LabelText(text).c_str(), font_);
}

int Labels::LineHeight() const { return renderer_.GetTextHeight("", font_); }

void Labels::Draw(host::Bitmap& bitmap, int x, int y, const std::string& text, uint32_t rgb) const {
    renderer_.RenderText(LabelText(text).c_str(), font_, bitmap.handle(), x, y,
                         static_cast<int>(rgb));
}

// Words are gathered greedily while the joined line still fits. An empty text gives one empty
// line, not none.
std::vector<std::string> Labels::Wrap(const std::string& anyText, int width) const {
    const std::string text = LabelText(anyText);  // one byte a character from here on
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        start = end + 1;
        const std::string joined = line.empty() ? word : line + " " + word;
        if (Width(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        // A word too wide on its own is cut wherever the width ends.
        while (word.size() > 1 && Width(word) > width) {
            // Finds the longest prefix that fits, but takes at least one character, so the word
            // shrinks each time and the loop ends even at a tiny width.
            size_t fits = word.size() - 1;
            while (fits > 1 && Width(word.substr(0, fits)) > width) --fits;
            lines.push_back(word.substr(0, fits));
            word = word.substr(fits);
        }
        line = word;
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}
