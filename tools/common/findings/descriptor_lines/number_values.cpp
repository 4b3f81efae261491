// number-out-of-range, number-empty, number-quoted, number-trailing-text, number-not-a-number:
// a value the plug-in reads as another number than the one written.
#include <cctype>
#include <cstdint>
#include <string>

#include "tools/common/findings/descriptor_lines.h"
#include "tools/common/findings/descriptor_lines/rules.h"
#include "tools/common/findings/descriptor_lines/watched_line.h"

namespace {

// Takes an optional sign and then digits alone: "-12" passes, while "", "+" and "12a" do not.
// WrittenNumber depends on this check, because std::stoll throws when it finds no number.
bool IsPlainNumber(const std::string& value) {
    size_t i = (!value.empty() && (value[0] == '-' || value[0] == '+')) ? 1 : 0;
    if (i == value.size()) return false;
    for (; i < value.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(value[i]))) return false;
    }
    return true;
}

// What the author meant by a number written plainly, in 64 bits (the digits past 12 change
// nothing that a message says).
int64_t WrittenNumber(const std::string& value) {
    // Twelve characters fit in 64 bits, so std::stoll cannot run out of range however long the
    // value is.
    return std::stoll(value.size() > 12 ? value.substr(0, 12) : value);
}

}  // namespace

// `read` is what the reader stored; the rest is what the author may have meant.
void ReportNumber(const WatchedLine& line, const SeenAttribute& attribute, bool drawing,
                  Findings& findings) {
    const std::string& value = attribute.value;
    const int64_t read = attribute.number;
    const std::string shown = Shown(attribute.key + "=" + value);
    if (IsPlainNumber(value)) {
        if (WrittenNumber(value) == read) return;
        findings.Add(
            Severity::kNote, "number-out-of-range", line.number,
            shown + " lies outside 32-bit numbers; the plug-in reads " + std::to_string(read));
        return;
    }
    std::string inner = value;
    // The length test keeps a value that is one lone quote from being stripped as a pair.
    if (inner.size() >= 2 && inner.front() == '"' && inner.back() == '"') {
        inner = inner.substr(1, inner.size() - 2);
    }
    if (value.empty()) {
        findings.Add(drawing ? Severity::kChanges : Severity::kNote, "number-empty", line.number,
                     "\"" + attribute.key +
                         "\" has no value (nothing, or a blank, right after \"=\"), so "
                         "the plug-in reads 0");
    } else if (value.front() == '"') {
        // A quoted number is read as 0, so it matters only when another number was meant: "12" in
        // quotes on a drawing key changes drawing, while "0" or "abc" in quotes is a note.
        // IsPlainNumber comes first so that WrittenNumber never gets text it cannot convert.
        const bool meantZero = !IsPlainNumber(inner) || WrittenNumber(inner) == 0;
        findings.Add(drawing && !meantZero ? Severity::kChanges : Severity::kNote, "number-quoted",
                     line.number,
                     shown +
                         " is in double quotes, and the plug-in reads a quoted number "
                         "as 0");
    } else if (std::isdigit(static_cast<unsigned char>(value[0])) ||
               ((value[0] == '-' || value[0] == '+') && value.size() > 1 &&
                std::isdigit(static_cast<unsigned char>(value[1])))) {
        // Values such as 12px or -3.5 come here: digits lead, with or without a sign, but
        // something else follows.
        findings.Add(
            Severity::kNote, "number-trailing-text", line.number,
            shown + ": the plug-in reads " + std::to_string(read) + " and passes over the rest");
    } else {
        // No digit leads the value, as in abc. It counts as a change only for a drawing key that
        // the reader took as 0.
        findings.Add(drawing && read == 0 ? Severity::kChanges : Severity::kNote,
                     "number-not-a-number", line.number,
                     shown + " is no number; the plug-in reads " + std::to_string(read));
    }
}
