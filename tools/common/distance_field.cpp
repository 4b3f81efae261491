/*
 * Turns each page byte into coverage through a table of 256 entries, after choosing where a
 * pixel's distance lies: the median of three colours, the alpha channel or the first channel. The
 * field type decides when it is given; only an empty one lets the pixels themselves decide.
 */
#include "tools/common/distance_field.h"

#include <algorithm>
#include <cmath>

namespace {

bool AlphaVaries(const PagePixels& page) {
    if (page.channels != 2 && page.channels != 4) return false;
    const size_t step = size_t(page.channels);
    for (size_t i = step - 1; i < page.pixels.size(); i += step) {
        if (page.pixels[i] != 255) return true;
    }
    return false;
}

// For 200, 100, 150: the smaller of the first two is 100, the larger 200 is capped by the third to
// 150, and the greater of 100 and 150 is 150.
unsigned char Median(unsigned char a, unsigned char b, unsigned char c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

}  // namespace

bool HoldsThreeDistances(const unsigned char* pixels, size_t pixelCount, int channels) {
    if (channels < 3) return false;
    constexpr int kNoise = 8;
    size_t lit = 0, differing = 0;
    for (size_t i = 0; i < pixelCount; ++i) {
        const unsigned char* pixel = pixels + i * size_t(channels);
        const int high = std::max({pixel[0], pixel[1], pixel[2]});
        const int low = std::min({pixel[0], pixel[1], pixel[2]});
        if (high == 0) continue;
        ++lit;
        differing += high - low > kNoise;
    }
    // Of 100 lit pixels 5 must differ, since 5 * 20 reaches 100. The first test keeps an all-black
    // page, where both counts are 0, from passing.
    return differing > 0 && differing * 20 >= lit;
}

PagePixels CoverageFromDistance(const PagePixels& page, const std::string& fieldType,
                                double range) {
    const size_t step = size_t(page.channels);
    const bool namedMulti = fieldType == "msdf" || fieldType == "mtsdf";
    const bool multiChannel =
        page.channels >= 3 &&
        (namedMulti ||
         (fieldType.empty() &&
          HoldsThreeDistances(page.pixels.data(), page.pixels.size() / step, page.channels)));
    const size_t byte = multiChannel || !AlphaVaries(page) ? 0 : step - 1;

    // 256 distances, 256 coverages: one table serves every pixel.
    unsigned char coverage[256];
    for (int d = 0; d < 256; ++d) {
        const double inside = (d / 255.0 - 0.5) * range + 0.5;
        // With range 3, byte 130 gives 135, bytes up to 85 give 0 and bytes from 170 give 255.
        // Clamping comes before the cast, which would wrap values outside 0..255.
        coverage[d] = static_cast<unsigned char>(std::lround(std::clamp(inside, 0.0, 1.0) * 255));
    }

    // For a multi-channel page this only supplies a grey page of the right size: the loop
    // overwrites every byte.
    PagePixels grey = ExtractChannel(page, static_cast<int>(byte));
    for (size_t i = 0; i < grey.pixels.size(); ++i) {
        const unsigned char* pixel = &page.pixels[i * step];
        const unsigned char distance =
            multiChannel ? Median(pixel[0], pixel[1], pixel[2]) : grey.pixels[i];
        grey.pixels[i] = coverage[distance];
    }
    return grey;
}
