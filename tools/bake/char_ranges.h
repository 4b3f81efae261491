// Character sets written as ranges: "32-126,160-255,0x391-0x3C9,U+20AC".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The code points the text names, in increasing order, each once. Numbers are decimal, or
// hexadecimal after "0x" or "U+"; a piece is one number or two joined by "-". Throws ToolError
// on anything else, a range that runs backwards, or a value past U+10FFFF.
std::vector<uint32_t> ParseCharRanges(const std::string& text);
