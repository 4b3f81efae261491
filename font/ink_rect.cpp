#include "font/ink_rect.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "font/coverage.h"

namespace {

// Eight bytes at a time where pixels fit a word whole (1, 2 and 4 channels), the last word of
// a row ending at its end: a loop of one pixel at a time stops at another place in every row,
// and its mispredicted exits took a tenth of loading a large font.
template <int Channels>
constexpr int32_t kWordPixels = Channels == 3 ? 0 : 8 / Channels;

// The bytes of a word of pixels that hold coverage, in memory order (folded to a constant).
template <int Channels>
uint64_t CoverageBytes() {
    unsigned char bytes[8] = {};
    for (int b = Channels - 1; b < 8; b += Channels) bytes[b] = 0xFF;
    uint64_t mask;
    std::memcpy(&mask, bytes, sizeof mask);
    return mask;
}

// The coverage bytes of the word of pixels at `pixel`: not 0 when one of them has coverage.
template <int Channels>
uint64_t CoveredWord(const unsigned char* pixel) {
    uint64_t word;
    std::memcpy(&word, pixel, sizeof word);
    return word & CoverageBytes<Channels>();
}

// The positions in memory of the first and the last byte of a word that is not 0.
inline int32_t FirstByteSet(uint64_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_clzll(word) / 8;
#else
    return __builtin_ctzll(word) / 8;
#endif
}
inline int32_t LastByteSet(uint64_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return 7 - __builtin_ctzll(word) / 8;
#else
    return 7 - __builtin_clzll(word) / 8;
#endif
}

// The first of `count` pixels from `pixel` with coverage, or count when none has any.
template <int Channels>
int32_t FirstCovered(const unsigned char* pixel, int32_t count) {
    constexpr int32_t kWord = kWordPixels<Channels>;
    if (kWord == 0 || count < kWord) {
        int32_t i = 0;
        while (i < count && Coverage<Channels>(pixel + i * Channels) == 0) ++i;
        return i;
    }
    for (int32_t i = 0;; i += kWord) {
        if (i > count - kWord) i = count - kWord;  // the last word ends at the end
        const uint64_t word = CoveredWord<Channels>(pixel + i * Channels);
        if (word != 0) return i + FirstByteSet(word) / Channels;
        if (i == count - kWord) return count;
    }
}

// One past the last of `count` pixels from `pixel` with coverage, or 0 when none has any.
template <int Channels>
int32_t LastCovered(const unsigned char* pixel, int32_t count) {
    constexpr int32_t kWord = kWordPixels<Channels>;
    if (kWord == 0 || count < kWord) {
        int32_t end = count;
        while (end > 0 && Coverage<Channels>(pixel + (end - 1) * Channels) == 0) --end;
        return end;
    }
    for (int32_t end = count;; end -= kWord) {
        if (end < kWord) end = kWord;  // the last word starts at the start
        const uint64_t word = CoveredWord<Channels>(pixel + (end - kWord) * Channels);
        if (word != 0) return end - kWord + LastByteSet(word) / Channels + 1;
        if (end == kWord) return 0;
    }
}

template <int Channels>
InkRect FindInkIn(const PageImage& page, const InkRect& inside) {
    const size_t stride = size_t(page.width) * Channels;
    const auto at = [&](int32_t column, int32_t row) {
        return page.pixels + size_t(row) * stride + size_t(column) * Channels;
    };
    const int32_t width = inside.right - inside.left;
    const auto rowHasInk = [&](int32_t row) {
        return FirstCovered<Channels>(at(inside.left, row), width) < width;
    };

    int32_t top = inside.top;
    while (top < inside.bottom && !rowHasInk(top)) ++top;
    if (top == inside.bottom) return InkRect{0, 0, 0, 0};
    int32_t bottom = inside.bottom;
    while (!rowHasInk(bottom - 1)) --bottom;  // stops at the row of `top` at the latest

    // Each row between moves the sides out to its own first and last covered pixels. A row
    // is read from its ends, whatever the sides found so far: a search that stopped at them
    // would end at another pixel in every row.
    int32_t left = inside.right, right = inside.left;
    for (int32_t row = top; row < bottom; ++row) {
        const unsigned char* start = at(inside.left, row);
        left = std::min(left, inside.left + FirstCovered<Channels>(start, width));
        right = std::max(right, inside.left + LastCovered<Channels>(start, width));
    }
    return InkRect{left, top, right, bottom};
}

}  // namespace

InkRect FindInk(const PageImage& page, const InkRect& inside) {
    if (page.pixels == nullptr || inside.Empty()) return InkRect{0, 0, 0, 0};
    switch (page.channels) {
        case 1:
            return FindInkIn<1>(page, inside);
        case 2:
            return FindInkIn<2>(page, inside);
        case 3:
            return FindInkIn<3>(page, inside);
        case 4:
            return FindInkIn<4>(page, inside);
        default:
            return InkRect{0, 0, 0, 0};
    }
}
