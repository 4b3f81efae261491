/*
 * Finds the file that a font path means, loads it with the plug-in's own loader, then goes over
 * the same descriptor twice more: line by line, and as convert would read it. The loaded tables
 * show what will draw, the lines say where each entry came from, and convert's reading supplies
 * the distance-field keys and the mends. The steps share the one Findings list of the returned
 * CheckedFont, and their order counts: the line scan comes before the inspection that looks lines
 * up, and mends are named after the findings are in.
 */
#include "tools/common/findings/font_check.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "font/page_paths.h"
#include "tools/common/file_names.h"
#include "tools/common/findings/convert_mends.h"
#include "tools/common/findings/font_inspection.h"
#include "tools/common/font_reader.h"
#include "tools/common/source_pages.h"
#include "tools/common/tool_error.h"

namespace {

// The font as convert reads it, or nothing when convert cannot: then it mends nothing here.
std::unique_ptr<SourceFont> ReadAsConvertDoes(const std::string& bytes, const std::string& path) {
    try {
        auto source = std::make_unique<SourceFont>(ReadSourceBytes(bytes, path));
        ReadSourcePages(source->font, path);
        return source;
    } catch (const ToolError&) {
        // A font that convert refuses can still be checked: the null result leaves the inspection
        // with default distance-field keys and NameConvertMends with no source.
        return nullptr;
    }
}

}  // namespace

std::unique_ptr<CheckedFont> CheckFont(const std::string& path, const GameFolders& folders) {
    const std::vector<DescriptorCandidate> candidates =
        DescriptorCandidates("", path.c_str(), folders.Given());
    if (candidates.empty()) {
        throw ToolError(path + " is a game path: give --data DIR or --install DIR");
    }
    // The first candidate whose file is there; else the first, whose error is the one to tell.
    const GameFileMap files(folders);
    const DescriptorCandidate* chosen = &candidates.front();
    for (const DescriptorCandidate& candidate : candidates) {
        const std::string file = files.LocalPath(candidate.descriptor);
        std::error_code error;
        // The error_code overload returns false where the other would throw, so a path that cannot
        // be examined only moves the search on to the next candidate.
        if (!file.empty() && std::filesystem::is_regular_file(PathFromName(file), error)) {
            chosen = &candidate;
            break;
        }
    }
    auto checked = std::make_unique<CheckedFont>();
    checked->descriptor = files.LocalPath(chosen->descriptor);
    // Only the fallback to the first candidate can end up empty here, since the loop picks none
    // without a local path.
    if (checked->descriptor.empty()) {
        throw ToolError("cannot open " + path + ": the game folders hold no such file");
    }
    const std::string bytes = ReadDescriptorFile(checked->descriptor);
    MappedFontFiles fontFiles(files);
    checked->font.keepWholePages = true;  // the findings and the specimen look at every page
    checked->font.Load(fontFiles, chosen->descriptor, chosen->pages);
    // A failed load shows as a null descriptor, which DescribeFont and others dereference
    // unchecked, so no CheckedFont may be returned without one.
    if (!checked->font.descriptor) {
        const char* reason = checked->font.failure.reason;
        throw ToolError("the plug-in cannot read " + path +
                        (reason[0] != '\0' ? std::string(": ") + reason : std::string()));
    }
    checked->form = FormOf(bytes);
    checked->lines = ScanDescriptorLines(bytes, checked->form, checked->findings);
    const std::unique_ptr<SourceFont> source = ReadAsConvertDoes(bytes, checked->descriptor);
    const DistanceFieldKeys keys = source ? source->distanceField : DistanceFieldKeys();
    InspectFont(checked->font, chosen->pages, files, checked->lines, keys, checked->findings);
    NameConvertMends(source.get(), checked->findings);
    return checked;
}

std::string FindingLine(const Finding& finding) {
    if (finding.lines.empty()) return finding.message;
    std::string where = "line " + std::to_string(finding.lines.front());
    if (finding.lines.size() > 1) {
        const size_t more = finding.lines.size() - 1;
        where += " (and " + std::to_string(more) + (more == 1 ? " more line)" : " more lines)");
    }
    return where + ": " + finding.message;
}
