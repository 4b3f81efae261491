// The page images of a font that convert reads: found beside the descriptor and decoded. The
// convert command takes its pages from here, and check asks here whether convert could.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/bmfont.h"
#include "tools/common/page_pixels.h"

struct SourcePages {
    std::vector<std::filesystem::path> paths;  // one per page of the font, in its order
    std::vector<PagePixels> pixels;            // the same pages decoded
};

// The font's pages, each looked for beside `descriptorPath`: its name as it is; for names
// written on Windows, with its backslashes as separators; and, as the plug-in does for names
// written with the author's own folders ("C:\Users\me\Fonts\title.png"), its last component.
// Throws ToolError naming the first page that is not found or does not decode, or that would
// take the pages past the plug-in's budget for one font (LoadedFont::kPagesMaxBytes).
SourcePages ReadSourcePages(const BmFont& font, const std::string& descriptorPath);
