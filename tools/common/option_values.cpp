/*
 * Converts option text to numbers strictly: the whole text must fit the expected shape, or a
 * ToolError quotes it.
 */
#include "tools/common/option_values.h"

#include <cctype>

#include "tools/common/tool_error.h"

int32_t ParseInteger(const std::string& text, int32_t low, int32_t high, const std::string& what) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Catches both an empty text and a lone sign.
    if (i == text.size()) throw ToolError(what + " must be a whole number, not \"" + text + "\"");
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            throw ToolError(what + " must be a whole number, not \"" + text + "\"");
        }
        // Growth stops once the value passes 2^32, so long input cannot overflow 64 bits yet stays
        // outside any 32-bit range. For 99999999999 the eleventh 9 is dropped, but it is still
        // checked to be a digit.
        if (value <= int64_t{1} << 32) value = value * 10 + (text[i] - '0');  // stays far out
    }
    if (negative) value = -value;
    if (value < low || value > high) {
        throw ToolError(what + " must lie between " + std::to_string(low) + " and " +
                        std::to_string(high) + ", not " + text);
    }
    return static_cast<int32_t>(value);
}

uint32_t ParseColour(const std::string& text, const std::string& what) {
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    bool valid = digits.size() == 6;
    for (char c : digits) valid = valid && std::isxdigit(static_cast<unsigned char>(c));
    if (!valid) throw ToolError(what + " must be six hex digits RRGGBB, not \"" + text + "\"");
    // The checks above leave exactly six hex digits, so stoul cannot throw or meet a sign or
    // prefix; "#FF8000" gives 0xFF8000.
    return static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
}
