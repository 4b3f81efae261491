// Strict conversions of option values. Every failure is a ToolError naming the option.
#pragma once

#include <cstdint>
#include <string>

// A whole decimal integer within [low, high]; `what` names it in the message.
int32_t ParseInteger(const std::string& text, int32_t low, int32_t high, const std::string& what);

// Six hexadecimal digits, an optional leading "#" allowed, as 0xRRGGBB.
uint32_t ParseColour(const std::string& text, const std::string& what);
