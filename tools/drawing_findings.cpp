/*
 * Runs the line scan and the font inspection for a font that is already loaded, and keeps just the
 * findings that change drawing. The scan has to come first, because InspectFont takes the line
 * tables it returns; both report into the same Findings.
 */
#include "tools/drawing_findings.h"

#include <fstream>
#include <sstream>

#include "tools/descriptor_lines.h"
#include "tools/font_inspection.h"
#include "tools/tool_error.h"

std::vector<Finding> DrawingFindings(const std::string& path, const LoadedFont& font) {
    // Binary mode keeps carriage returns, which text mode on Windows would drop.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError("cannot open " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw ToolError("cannot read " + path);
    Findings findings;
    const DescriptorLines lines = ScanDescriptorLines(bytes.str(), findings);
    InspectFont(font, path, lines, findings);
    std::vector<Finding> changes;
    for (const Finding& finding : findings.all()) {
        if (finding.severity == Severity::kChanges) changes.push_back(finding);
    }
    return changes;
}

std::string FindingLine(const Finding& finding) {
    if (finding.lines.empty()) return finding.message;
    std::string where = "line " + std::to_string(finding.lines.front());
    if (finding.lines.size() > 1) {
        // The first line is already named, so two lines give "(and 1 more line)".
        const size_t more = finding.lines.size() - 1;
        where += " (and " + std::to_string(more) + (more == 1 ? " more line)" : " more lines)");
    }
    return where + ": " + finding.message;
}
