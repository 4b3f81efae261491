// distance-field: a font the plug-in draws as blobs, said by its keys or shown by its pages.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/common/distance_field.h"
#include "tools/common/findings/descriptor_lines.h"
#include "tools/common/findings/font_inspection.h"
#include "tools/common/findings/font_inspection/finding_words.h"
#include "tools/common/findings/font_inspection/inspected_font.h"
#include "tools/common/findings/font_inspection/rules.h"

namespace {

const char kDistanceFieldDrawing[] =
    "The plug-in reads the distances as coverage, so glyphs come out as fat, notched blobs "
    "that fill their rectangles (blurred ones when smoothed)";

bool AlphaOpaque(const PageImage& page) {
    const size_t pixels = size_t(page.width) * size_t(page.height);
    for (size_t i = 0; i < pixels; ++i) {
        if (page.pixels[i * 4 + 3] != 255) return false;
    }
    return true;
}

}  // namespace

void ReportDistanceFieldKeys(const DistanceFieldKeys& keys, Findings& findings) {
    std::string said;
    if (!keys.fieldType.empty()) said = "fieldType=" + Shown(keys.fieldType);
    if (keys.distanceRange > 0) {
        said += (said.empty() ? "" : ", ") + std::string("distanceRange=") +
                std::to_string(keys.distanceRange);
    }
    findings.Add(Severity::kChanges, "distance-field", keys.line,
                 "the descriptor says the font is a distance field" +
                     (said.empty() ? std::string() : " (" + said + ")") + ". " +
                     kDistanceFieldDrawing);
}

// One finding when the font is a distance field, which the plug-in draws as blobs: said by
// its keys, or shown by a page whose colour channels hold three distances and whose alpha
// (when it has one) no shape, or by coverage that is partial nearly everywhere.
bool ReportDistanceField(const InspectedFont& font, int64_t covered, int64_t full, int64_t area,
                         Findings& findings) {
    if (font.keys.present) {
        ReportDistanceFieldKeys(font.keys, findings);
        return true;
    }
    for (size_t i = 0; i < font.loaded.pageImages.size(); ++i) {
        const PageImage& page = font.loaded.pageImages[i];
        if (page.pixels == nullptr || font.survey.pages[i].glyphs == 0) continue;
        const size_t pixels = size_t(page.width) * size_t(page.height);
        if ((page.channels == 3 || (page.channels == 4 && AlphaOpaque(page))) &&
            HoldsThreeDistances(page.pixels, pixels, page.channels)) {
            const int line = font.PageLine(i);
            findings.Add(Severity::kChanges, "distance-field", line,
                         "page " + std::to_string(i) + " (" + ChannelName(page.channels) +
                             (page.channels == 4 ? ", alpha opaque" : "") +
                             ") looks like a multi-channel distance field (MSDF): its red, "
                             "green and blue differ. " +
                             std::string(kDistanceFieldDrawing));
            return true;
        }
    }
    // A distance field has no fully covered pixel, and its ramps fill most of each
    // rectangle; anti-aliased glyphs, however thin, keep a solid core.
    if (covered > 0 && full * 100 < covered && covered * 10 >= area * 8) {
        findings.AddForFont(Severity::kChanges, "distance-field",
                            "the pages look like a distance field: no pixel is fully "
                            "covered, and " +
                                std::to_string(covered * 100 / area) +
                                "% of the glyph rectangles' pixels are partly covered. " +
                                kDistanceFieldDrawing);
        return true;
    }
    return false;
}
