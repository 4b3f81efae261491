#include "tools/common/source_pages.h"

#include <algorithm>
#include <system_error>

#include "font/loaded_font.h"
#include "font/page_paths.h"
#include "tools/common/tool_error.h"

namespace fs = std::filesystem;

namespace {

fs::path FindPage(const fs::path& folder, const std::string& name) {
    std::string forward = name;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    for (const std::string& candidate : {name, forward, LastComponent(name)}) {
        std::error_code error;
        const fs::path path = folder / fs::u8path(candidate);
        if (fs::is_regular_file(path, error)) return path;
    }
    return {};
}

}  // namespace

SourcePages ReadSourcePages(const BmFont& font, const std::string& descriptorPath) {
    const fs::path folder = fs::u8path(descriptorPath).parent_path();
    SourcePages pages;
    pages.pixels.resize(font.pageFiles.size());
    // Every page is held at once here, so together they are bounded as the plug-in bounds the
    // pages of one font: a font of many small files that each decode to the largest page
    // would otherwise take gigabytes.
    size_t roomLeft = LoadedFont::kPagesMaxBytes;
    for (size_t i = 0; i < font.pageFiles.size(); ++i) {
        const fs::path path = FindPage(folder, font.pageFiles[i]);
        if (path.empty()) {
            throw ToolError("page " + std::to_string(i) + " \"" + font.pageFiles[i] +
                            "\" is not found beside " + descriptorPath);
        }
        switch (DecodePage(path.u8string(), &roomLeft, &pages.pixels[i])) {
            case PageDecoding::kDecoded:
                break;
            case PageDecoding::kUnreadable:
                throw ToolError("cannot decode the page image " + path.u8string());
            case PageDecoding::kOverRoom:
                throw ToolError("the page image " + path.u8string() +
                                " would take the pages of the font past " +
                                std::to_string(LoadedFont::kPagesMaxBytes >> 20) +
                                " MiB, which the plug-in holds at most");
        }
        pages.paths.push_back(path);
    }
    return pages;
}
