#include "tools/common/source_pages.h"

#include <algorithm>
#include <system_error>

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
    for (size_t i = 0; i < font.pageFiles.size(); ++i) {
        const fs::path path = FindPage(folder, font.pageFiles[i]);
        if (path.empty()) {
            throw ToolError("page " + std::to_string(i) + " \"" + font.pageFiles[i] +
                            "\" is not found beside " + descriptorPath);
        }
        if (!DecodePage(path.u8string(), &pages.pixels[i])) {
            throw ToolError("cannot decode the page image " + path.u8string());
        }
        pages.paths.push_back(path);
    }
    return pages;
}
