// How a text is read and how its glyphs are drawn. Plain data that the caller keeps per font;
// render/ only reads it. The defaults are the plain behaviour: UTF-8 text, solid pixels.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#include <cstdint>

enum class TextEncoding : uint8_t {
    Utf8,  // well-formed UTF-8 or nothing: a text with a fault is neither measured nor drawn
    Ansi,  // one byte, one character: the byte's value, 1 to 255; every text is valid
};

struct TextOptions {
    TextEncoding encoding = TextEncoding::Utf8;
    // Both only change drawing on 32-bit surfaces; other depths always get solid pixels.
    bool smooth = false;       // partly covered pixels blend with what is there
    bool pageColours = false;  // the page's own colours, tinted by the text colour
};
