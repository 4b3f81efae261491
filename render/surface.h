// What text is drawn onto: rows of pixels that someone else owns, with their size and depth.
// The plug-in fills one from the engine's bitmap; tests and tools fill one from their own rows.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <cstdint>

struct Surface {
    unsigned char* const* rows;  // one pointer per row, top first; not owned
    int32_t width;               // pixels a row
    int32_t height;              // rows
    int32_t depth;               // bits a pixel: 8, 15, 16, 24 or 32; others draw nothing
};
