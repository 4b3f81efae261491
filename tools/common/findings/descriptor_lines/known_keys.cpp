// key-inside-value, key-twice, value-too-long: a key the reader reads, where it reads otherwise
// than its author meant.
#include <string>

#include "descriptor/descriptor_reader.h"
#include "tools/common/findings/descriptor_lines.h"
#include "tools/common/findings/descriptor_lines/rules.h"

// The line's "=" lies inside the quoted value of an earlier attribute on it, which the reader
// reads as an attribute all the same.
bool InsideQuotedValue(const WatchedLine& line, const SeenAttribute& attribute) {
    for (const SeenAttribute& earlier : line.attributes) {
        const size_t valueEnd = earlier.equals + 1 + earlier.value.size();
        if (attribute.equals > earlier.equals && attribute.equals < valueEnd) {
            const size_t quote = line.text.find('"', earlier.equals + 1);
            if (quote != std::string::npos && quote < attribute.equals) return true;
        }
    }
    return false;
}

void ReportKeyInsideValue(const WatchedLine& line, const SeenAttribute& attribute,
                          Findings& findings) {
    if (attribute.field == nullptr) return;  // a key of no use: nothing is read from it
    const bool drawing = Contains(DrawingKeys(line.kind), attribute.key);
    findings.Add(drawing ? Severity::kChanges : Severity::kNote, "key-inside-value", line.number,
                 "\"" + Shown(attribute.key + "=" + attribute.value) +
                     "\" stands inside a quoted value, yet the plug-in reads it as an attribute "
                     "of its own");
}

void ReportKnownKey(const WatchedLine& line, const SeenAttribute& attribute, bool givenBefore,
                    Findings& findings) {
    if (givenBefore) {
        findings.Add(Severity::kNote, "key-twice", line.number,
                     "\"" + attribute.key + "\" is given twice on this " + line.Name() +
                         "; the plug-in takes the last value");
    }
    if (attribute.valueCut) {
        const bool drawing = Contains(DrawingKeys(line.kind), attribute.key);
        findings.Add(drawing ? Severity::kChanges : Severity::kNote, "value-too-long", line.number,
                     "the value of \"" + attribute.key + "\" is longer than " +
                         std::to_string(DESCRIPTOR_VALUE_MAX) +
                         " characters; the plug-in keeps only its first " +
                         std::to_string(DESCRIPTOR_VALUE_MAX));
    }
}
