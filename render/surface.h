// What text is drawn onto: rows of pixels that someone else owns, with their size and depth, and
// the rectangle of them that may be written.
// The plug-in fills one from the engine's bitmap; tests and tools fill one from their own rows.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <cstdint>

// A rectangle of surface pixels: columns [left, right), rows [top, bottom); empty when either
// side is.
struct SurfaceRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    bool Empty() const { return left >= right || top >= bottom; }
};

// Every pixel of any surface.
inline constexpr SurfaceRect kWholeSurface{0, 0, INT32_MAX, INT32_MAX};

struct Surface {
    unsigned char* const* rows;  // one pointer per row, top first; not owned
    int32_t width;               // pixels a row
    int32_t height;              // rows
    int32_t depth;               // bits a pixel: 8, 15, 16, 24 or 32; others draw nothing
    // Only pixels inside this rectangle and inside the surface are written: the host's clip
    // rectangle, so that text stays inside the control it belongs to.
    SurfaceRect clip = kWholeSurface;
};
