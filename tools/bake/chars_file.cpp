/*
 * Reads a whole file into memory, checks that it is UTF-8, and reduces it to a sorted set of code
 * points. The check must come before the decoding loop, which uses the unchecked decoder.
 */
#include "tools/bake/chars_file.h"

#include <utf8.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/common/file_names.h"
#include "tools/common/tool_error.h"

namespace {

constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kByteOrderMark = 0xFEFF;  // a mark of the encoding, never drawn

// C0, DEL and C1: Unicode's control characters.
bool IsControl(uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

}  // namespace

std::vector<uint32_t> ReadCharsFile(const std::string& path) {
    std::error_code error;
    // A folder opens as a stream and fails only on the first read.
    std::ifstream file;
    // With an error code the test returns false instead of throwing, so a missing path goes on to
    // open() and ends in the ToolError below.
    if (!std::filesystem::is_directory(PathFromName(path), error)) {
        file.open(PathFromName(path), std::ios::binary);
    }
    if (!file.is_open()) throw ToolError("--chars-file: cannot read " + path);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) throw ToolError("--chars-file: cannot read " + path);

    const auto invalid = utf8::find_invalid(text.begin(), text.end());
    if (invalid != text.end()) {
        const auto line = 1 + std::count(text.begin(), invalid, '\n');
        const auto lineStart = std::find(std::make_reverse_iterator(invalid), text.rend(), '\n');
        const auto column = std::distance(lineStart.base(), invalid) + 1;
        throw ToolError("--chars-file: " + path + " is not UTF-8 at line " + std::to_string(line) +
                        ", byte " + std::to_string(column) + " of the line; save it as UTF-8");
    }

    // Starting with the space means an empty file still gives one character.
    std::vector<uint32_t> codePoints{kSpace};
    auto cursor = text.begin();
    while (cursor != text.end()) {
        const uint32_t codePoint = utf8::unchecked::next(cursor);
        // The mark is dropped wherever it stands, not only at the start.
        if (!IsControl(codePoint) && codePoint != kByteOrderMark) codePoints.push_back(codePoint);
    }
    std::sort(codePoints.begin(), codePoints.end());
    codePoints.erase(std::unique(codePoints.begin(), codePoints.end()), codePoints.end());
    return codePoints;
}
