/*
 * Turns a distance-field page into one grey coverage byte per pixel. CoverageFromDistance settles
 * once for the whole page whether the distance is a median of three channels or one fixed byte,
 * then sends each pixel through a 256-entry table. Width and height stay as they were.
 */
#include "tools/distance_field.h"

#include <algorithm>
#include <cmath>

namespace {

bool ChannelsDiffer(const PagePixels& page) {
    if (page.channels < 3) return false;
    const size_t step = size_t(page.channels);
    for (size_t i = 0; i + 2 < page.pixels.size(); i += step) {
        if (page.pixels[i] != page.pixels[i + 1] || page.pixels[i] != page.pixels[i + 2]) {
            return true;
        }
    }
    return false;
}

bool AlphaVaries(const PagePixels& page) {
    if (page.channels != 2 && page.channels != 4) return false;
    const size_t step = size_t(page.channels);
    for (size_t i = step - 1; i < page.pixels.size(); i += step) {
        if (page.pixels[i] != 255) return true;
    }
    return false;
}

unsigned char Median(unsigned char a, unsigned char b, unsigned char c) {
    // Median(200, 40, 90) is the larger of 40 and min(200, 90), which is 90.
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

}  // namespace

PagePixels CoverageFromDistance(const PagePixels& page, const std::string& fieldType,
                                double range) {
    const bool multiChannel = page.channels >= 3 && (fieldType == "msdf" || fieldType == "mtsdf" ||
                                                     (fieldType.empty() && ChannelsDiffer(page)));
    const size_t step = size_t(page.channels);
    // Alpha is the last byte of a two- or four-channel pixel, at step - 1.
    const size_t byte = multiChannel || !AlphaVaries(page) ? 0 : step - 1;

    // 256 distances, 256 coverages: one table serves every pixel.
    unsigned char coverage[256];
    for (int d = 0; d < 256; ++d) {
        // With range 3, d = 85 gives coverage 0, d = 128 gives 129 and d = 170 gives 255; the
        // clamp flattens everything beyond those ends.
        const double inside = (d / 255.0 - 0.5) * range + 0.5;
        coverage[d] = static_cast<unsigned char>(std::lround(std::clamp(inside, 0.0, 1.0) * 255));
    }

    PagePixels grey;
    grey.width = page.width;
    grey.height = page.height;
    grey.channels = 1;
    const size_t count = size_t(page.width) * size_t(page.height);
    grey.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* pixel = &page.pixels[i * step];
        const unsigned char distance =
            multiChannel ? Median(pixel[0], pixel[1], pixel[2]) : pixel[byte];
        grey.pixels[i] = coverage[distance];
    }
    return grey;
}
