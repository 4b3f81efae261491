// glyphs-below-line, glyphs-above-line: drawn pixels outside the line's height, which the
// engine's boxes fitted to the text may cut off.
#include <string>

#include "tools/common/findings/font_inspection/finding_words.h"
#include "tools/common/findings/font_inspection/inspected_font.h"
#include "tools/common/findings/font_inspection/rules.h"

// Each direction gets one note at most, naming only the glyph that reaches furthest. A null lowest
// or highest means the survey has no such glyph to name.
void ReportGlyphReach(const InspectedFont& font, Findings& findings) {
    const GlyphSurvey& survey = font.survey;
    // With lineHeight 32, ink down to 35 is reported as 3 pixels below, and ink down to exactly 32
    // is not reported. A lineHeight of zero or less gives no note, as there is no height to
    // measure against.
    if (survey.lowest != nullptr && survey.lowestInk > font.descriptor.lineHeight &&
        font.descriptor.lineHeight > 0) {
        findings.Add(Severity::kNote, "glyphs-below-line", font.CharLine(survey.lowest),
                     "some glyphs reach below the line's height (lineHeight " +
                         std::to_string(font.descriptor.lineHeight) + "), " +
                         GlyphName(survey.lowest->id) + " by " +
                         Plural(survey.lowestInk - font.descriptor.lineHeight, "pixel", "pixels") +
                         ": where the engine fits a box to the text's height their bottoms "
                         "may be cut off");
    }
    // Heights count from the top of the line, so -2 means 2 pixels above it; the sign is turned
    // round for the message. Unlike the test above, this one does not depend on lineHeight.
    if (survey.highest != nullptr && survey.highestInk < 0) {
        findings.Add(Severity::kNote, "glyphs-above-line", font.CharLine(survey.highest),
                     "some glyphs start above the top of the line, " +
                         GlyphName(survey.highest->id) + " by " +
                         Plural(-survey.highestInk, "pixel", "pixels") +
                         ": where the engine fits a box to the text their tops may be cut "
                         "off");
    }
}
