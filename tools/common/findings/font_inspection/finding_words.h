// How the font inspection's findings name what they are about.
#pragma once

#include <cstdint>
#include <string>

// "grey", "grey and alpha", "RGB", "RGBA", or "N channels".
std::string ChannelName(int channels);

// True for ids a UTF-8 text can hold: code points from 1 to U+10FFFF, surrogates excepted.
bool Reachable(int32_t id);

// "'A' (65)", "U+0009 (9)", "id -3".
std::string GlyphName(int32_t id);

// "1 page", "3 pages".
std::string Plural(int64_t count, const std::string& one, const std::string& many);
