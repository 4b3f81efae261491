/*
 * Reads a descriptor twice: as raw bytes for the line scan, and through LoadedFont for what the
 * plug-in makes of it. CheckFont stops with a ToolError if either fails, then gathers the findings
 * of the scan and of InspectFont in one CheckedFont.
 */
#include "tools/font_check.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tools/font_inspection.h"
#include "tools/tool_error.h"

namespace {

std::string ReadWholeFile(const std::string& path) {
    std::error_code error;
    // Asked before opening, so that a folder gets its own message. With the error code a failed
    // query counts as "no folder" and the open below reports it.
    if (std::filesystem::is_directory(path, error)) {
        throw ToolError(path + " is a folder, not a font descriptor");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError("cannot open " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw ToolError("cannot read " + path);
    return bytes.str();
}

}  // namespace

std::unique_ptr<CheckedFont> CheckFont(const std::string& path) {
    const std::string bytes = ReadWholeFile(path);
    auto checked = std::make_unique<CheckedFont>();
    checked->font.Load(path.c_str());
    if (!checked->font.descriptor) throw ToolError("the plug-in cannot read " + path);
    // InspectFont needs these line tables, so the scan runs before it.
    checked->lines = ScanDescriptorLines(bytes, checked->findings);
    InspectFont(checked->font, path, checked->lines, checked->findings);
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
