// xml-descriptor, binary-descriptor: BMFont's other forms, which the plug-in does not read.
#include <string>

#include "tools/common/findings/descriptor_lines/rules.h"

// Returns true when it has reported a form, and false without a finding for text. Whatever is
// neither text nor binary is called XML, so a further form would need a branch of its own.
bool ReportOtherForm(FontForm form, Findings& findings) {
    if (form == FontForm::kText) return false;
    const std::string name = form == FontForm::kBinary ? "a binary" : "an XML";
    findings.Add(Severity::kChanges,
                 form == FontForm::kBinary ? "binary-descriptor" : "xml-descriptor", 1,
                 "this is " + name +
                     " BMFont descriptor, and the plug-in reads only the text form, so it finds "
                     "no glyph in it: the font cannot be read");
    return true;
}
