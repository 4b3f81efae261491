// The one-character texts the specimen sheet asks the plug-in to draw a glyph with.
#pragma once

#include <utf8.h>

#include <cstdint>
#include <iterator>
#include <string>

// True when a valid UTF-8 text can hold the id as a character: the plug-in draws a glyph only
// for a character of a text, and a NUL-terminated text holds no 0.
inline bool TextCanHold(int32_t id) {
    return id > 0 && id <= 0x10FFFF && (id < 0xD800 || id > 0xDFFF);
}

// The id as a UTF-8 text of one character; the id must pass TextCanHold.
inline std::string GlyphText(int32_t id) {
    std::string text;
    utf8::append(static_cast<char32_t>(id), std::back_inserter(text));
    return text;
}
