// no-common-line, line-height-zero: a font whose lineHeight makes every text 0 pixels high, or
// lines land on one another.
#include <string>

#include "tools/common/findings/font_inspection/inspected_font.h"
#include "tools/common/findings/font_inspection/rules.h"

// Reports at most one of the two findings. A missing common line is tested first because it leaves
// lineHeight at 0 as well, and would otherwise be blamed on a line that does not exist.
void ReportLineHeight(const InspectedFont& font, Findings& findings) {
    if (font.lines.commonLine == 0) {
        findings.AddForFont(Severity::kChanges, "no-common-line",
                            "the font has no common line, so it has no pages and its "
                            "lineHeight is 0: the plug-in tells the engine every text is 0 "
                            "pixels high, and no glyph has a page to draw from");
    } else if (font.descriptor.lineHeight <= 0) {
        findings.Add(Severity::kChanges, "line-height-zero", font.lines.commonLine,
                     "lineHeight is " + std::to_string(font.descriptor.lineHeight) +
                         ": the plug-in tells the engine every text is that many pixels "
                         "high, so lines of text land on top of one another");
    }
}
