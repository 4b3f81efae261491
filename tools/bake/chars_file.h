// The characters a text uses: bake --chars-file takes the set a game's script or translation
// file needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every character the UTF-8 text in the file at `path` uses, and the space, in increasing order,
// each once. Line ends, tabs and the other control characters are left out (nothing draws
// them), and so is the byte order mark. Throws ToolError when the file cannot be
// read, or on the first byte that is not UTF-8 (naming its line and byte), since a text in
// another encoding would bake the wrong characters without a word.
std::vector<uint32_t> ReadCharsFile(const std::string& path);
