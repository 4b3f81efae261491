// page-file-half-quoted, page-file-unquoted: a page file name not in BMFont's double quotes.
#include <string>

#include "tools/common/findings/descriptor_lines.h"
#include "tools/common/findings/descriptor_lines/rules.h"
#include "tools/common/findings/descriptor_lines/watched_line.h"

void ReportPageFileQuotes(const WatchedLine& line, const std::string& value, Findings& findings) {
    const bool opens = !value.empty() && value.front() == '"';
    // The length test keeps a value of one lone quote from serving as both its opening and its
    // closing quote; it opens, does not close, and is reported as half-quoted.
    const bool closes = value.size() >= 2 && value.back() == '"';
    if (opens && closes) return;
    if (opens) {
        findings.Add(Severity::kChanges, "page-file-half-quoted", line.number,
                     "the page file name " + Shown(value) +
                         " begins with a double quote but does not end with one, so the "
                         "plug-in takes the quote as part of the name");
    } else if (!value.empty()) {
        // A name with a quote only at its end comes here too, since the opening quote decides
        // between the two findings. An empty value gets neither.
        findings.Add(Severity::kNote, "page-file-unquoted", line.number,
                     "the page file name " + Shown(value) +
                         " is not in double quotes, as BMFont writes it; the plug-in takes "
                         "the name as written");
    }
}
