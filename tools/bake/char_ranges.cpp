/*
 * Turns a comma-separated list of numbers and ranges into a sorted vector of code points.
 * ParseCharRanges cuts the text at commas and at the joining dash, then passes each number to
 * ParseCodePoint, which checks its digits and upper bound before any range is expanded. A bad
 * piece throws ToolError, so a caller never gets a partial set.
 */
#include "tools/bake/char_ranges.h"

#include <algorithm>
#include <cctype>

#include "tools/common/tool_error.h"

namespace {

constexpr uint32_t kLastCodePoint = 0x10FFFF;

uint32_t ParseCodePoint(const std::string& text, const std::string& whole) {
    std::string digits = text;
    int base = 10;
    if (digits.size() > 2 && (digits.compare(0, 2, "0x") == 0 || digits.compare(0, 2, "0X") == 0 ||
                              digits.compare(0, 2, "U+") == 0 || digits.compare(0, 2, "u+") == 0)) {
        digits = digits.substr(2);
        base = 16;
    }
    // Eight digits at most keep std::stoul from overflowing even where unsigned long has 32 bits.
    // The digit check also refuses the signs and spaces std::stoul would accept.
    bool valid = !digits.empty() && digits.size() <= 8;
    for (char c : digits) {
        const unsigned char u = static_cast<unsigned char>(c);
        valid = valid && (base == 16 ? std::isxdigit(u) != 0 : std::isdigit(u) != 0);
    }
    if (!valid) throw ToolError("--chars: \"" + text + "\" is not a number in \"" + whole + "\"");
    const unsigned long value = std::stoul(digits, nullptr, base);
    if (value > kLastCodePoint) throw ToolError("--chars: " + text + " lies past U+10FFFF");
    return static_cast<uint32_t>(value);
}

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<uint32_t> ParseCharRanges(const std::string& text) {
    std::vector<uint32_t> codePoints;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string piece = Trimmed(text.substr(start, comma - start));
        // After the last piece this is text.size() + 1, which ends the loop.
        start = comma + 1;
        if (piece.empty()) continue;
        // The "-" that joins a range is never the first character of a piece.
        const size_t dash = piece.find('-', 1);
        uint32_t first = 0, last = 0;
        if (dash == std::string::npos) {
            first = last = ParseCodePoint(piece, text);
        } else {
            first = ParseCodePoint(Trimmed(piece.substr(0, dash)), text);
            last = ParseCodePoint(Trimmed(piece.substr(dash + 1)), text);
        }
        if (last < first) throw ToolError("--chars: the range " + piece + " runs backwards");
        // The counter cannot wrap, since ParseCodePoint holds last to 0x10FFFF.
        for (uint32_t c = first; c <= last; ++c) codePoints.push_back(c);
    }
    // std::unique drops only neighbouring repeats, so sorting comes first: "65-67,66" gives 65,
    // 66, 67, 66, then 65, 66, 66, 67, then 65, 66, 67.
    std::sort(codePoints.begin(), codePoints.end());
    codePoints.erase(std::unique(codePoints.begin(), codePoints.end()), codePoints.end());
    if (codePoints.empty()) throw ToolError("--chars names no characters");
    return codePoints;
}
