#include "tools/common/host_pixels.h"

namespace {

// The nearest level of a field whose top level is `top` to an 8-bit component.
uint32_t Level(uint32_t component, uint32_t top) { return (component * top + 127) / 255; }

// A field of `bits` bits widened to 8 by repeating its bits from the top, as the engine widens
// them: the top level becomes 255 and 0 stays 0.
uint32_t Widened(uint32_t field, int bits) {
    uint32_t value = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits) {
        value |= shift >= 0 ? field << shift : field >> -shift;
    }
    return value & 0xFF;
}

uint32_t Red(uint32_t rgb) { return (rgb >> 16) & 0xFF; }
uint32_t Green(uint32_t rgb) { return (rgb >> 8) & 0xFF; }
uint32_t Blue(uint32_t rgb) { return rgb & 0xFF; }

uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return (red << 16) | (green << 8) | blue;
}

}  // namespace

uint32_t ColourNumberFor(int depth, uint32_t rgb) {
    switch (depth) {
        case 8:
            return (Level(Red(rgb), 7) << 5) | (Level(Green(rgb), 7) << 2) | Level(Blue(rgb), 3);
        case 15:
            return (Level(Red(rgb), 31) << 10) | (Level(Green(rgb), 31) << 5) |
                   Level(Blue(rgb), 31);
        case 16:
            return (Level(Red(rgb), 31) << 11) | (Level(Green(rgb), 63) << 5) |
                   Level(Blue(rgb), 31);
        default:
            return rgb & 0xFFFFFF;
    }
}

uint32_t RawPixelFor(int depth, uint32_t rgb) {
    return depth == 32 ? 0xFF000000u | (rgb & 0xFFFFFF) : ColourNumberFor(depth, rgb);
}

uint32_t RgbOfRawPixel(int depth, uint32_t raw) {
    switch (depth) {
        case 8:
            return Rgb(Widened((raw >> 5) & 7, 3), Widened((raw >> 2) & 7, 3), Widened(raw & 3, 2));
        case 15:
            return Rgb(Widened((raw >> 10) & 31, 5), Widened((raw >> 5) & 31, 5),
                       Widened(raw & 31, 5));
        case 16:
            return Rgb(Widened((raw >> 11) & 31, 5), Widened((raw >> 5) & 63, 6),
                       Widened(raw & 31, 5));
        default:
            return raw & 0xFFFFFF;
    }
}
