/*
 * Gathers findings, merges those that say the same thing on different lines, and prints them as
 * text or JSON. Add keeps one entry for each combination of severity, code and message, with a
 * growing list of lines, so the first line listed is the one reported first. The text printer
 * groups by severity and shortens long line lists; the JSON printer keeps the order of adding and
 * gives each line.
 */
#include "tools/common/findings/findings.h"

#include <algorithm>

void Findings::Add(Severity severity, const std::string& code, int line,
                   const std::string& message) {
    for (Finding& finding : findings_) {
        // The message takes part in the match, so two findings with one code but different values
        // in their text stay apart.
        if (finding.code == code && finding.message == message && finding.severity == severity) {
            // A line of 0 or less stands for no line and is not listed, and a line that is already
            // listed is not added again.
            if (line > 0 && std::find(finding.lines.begin(), finding.lines.end(), line) ==
                                finding.lines.end()) {
                finding.lines.push_back(line);
            }
            return;
        }
    }
    Finding finding{severity, code, message, {}, ""};
    if (line > 0) finding.lines.push_back(line);
    findings_.push_back(finding);
}

bool Findings::ChangesDrawing() const {
    return std::any_of(findings_.begin(), findings_.end(),
                       [](const Finding& f) { return f.severity == Severity::kChanges; });
}

namespace {

const char* SeverityWord(Severity severity) {
    return severity == Severity::kChanges ? "changes drawing" : "note";
}

// ", also on lines 3, 4, 5 and 120 more"
std::string FurtherLines(const std::vector<int>& lines) {
    if (lines.size() < 2) return std::string();
    constexpr size_t kShown = 5;
    std::string text = lines.size() == 2 ? " (also on line " : " (also on lines ";
    // The first line is left out, since PrintFindingsText puts it after the file name. With 8
    // lines there are 7 further ones: 5 are written out and the text ends in "and 2 more".
    const size_t shown = std::min(lines.size() - 1, kShown);
    for (size_t i = 1; i <= shown; ++i) {
        // "and" goes before the last number only when no line is left out; otherwise it is kept
        // for the "more" part.
        if (i > 1) text += (i == shown && lines.size() - 1 == shown) ? " and " : ", ";
        text += std::to_string(lines[i]);
    }
    if (lines.size() - 1 > shown) {
        text += " and " + std::to_string(lines.size() - 1 - shown) + " more";
    }
    return text + ")";
}

}  // namespace

void PrintFindingsText(std::FILE* out, const std::string& file, const Findings& findings) {
    // Faults that change drawing first, then notes, each group in the order found.
    for (Severity severity : {Severity::kChanges, Severity::kNote}) {
        for (const Finding& finding : findings.all()) {
            if (finding.severity != severity) continue;
            std::string where = file;
            if (!finding.lines.empty()) where += ":" + std::to_string(finding.lines[0]);
            const std::string mend =
                finding.mend.empty() ? "" : " [letterwick " + finding.mend + " mends this]";
            std::fprintf(out, "%s: %s: %s%s%s\n", where.c_str(), SeverityWord(severity),
                         finding.message.c_str(), FurtherLines(finding.lines).c_str(),
                         mend.c_str());
        }
    }
}

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (char character : text) {
        // As unsigned char, the bytes of UTF-8 text beyond ASCII lie above 0x20 and are copied as
        // they are. As negative char values they would be taken for control characters.
        const unsigned char c = static_cast<unsigned char>(character);
        switch (c) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\r':
                json += "\\r";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    json += escaped;
                } else {
                    json += character;
                }
        }
    }
    return json + "\"";
}

void PrintFindingsJson(std::FILE* out, const Findings& findings) {
    std::fputs("[", out);
    bool first = true;
    for (const Finding& finding : findings.all()) {
        // The separator is written before each finding, so no comma trails the last one, and an
        // empty list comes out as [].
        std::fputs(first ? "\n  " : ",\n  ", out);
        first = false;
        std::string lines;
        for (int line : finding.lines) lines += (lines.empty() ? "" : ", ") + std::to_string(line);
        // JsonString brings its own quotes, which lets null stand bare when there is no mend. The
        // temporary strings live until the call ends, so their c_str pointers hold for the whole
        // print.
        std::fprintf(out,
                     "{\"severity\": \"%s\", \"code\": %s, \"line\": %s, \"lines\": [%s], "
                     "\"message\": %s, \"mend\": %s}",
                     finding.severity == Severity::kChanges ? "changes" : "note",
                     JsonString(finding.code).c_str(),
                     finding.lines.empty() ? "null" : std::to_string(finding.lines[0]).c_str(),
                     lines.c_str(), JsonString(finding.message).c_str(),
                     finding.mend.empty() ? "null" : JsonString(finding.mend).c_str());
    }
    std::fputs(first ? "]\n" : "\n]\n", out);
}
