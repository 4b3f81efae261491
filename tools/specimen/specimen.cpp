// letterwick specimen: a picture of a font as the plug-in draws it, for a game maker to look at
// instead of reading numbers. The built plug-in, loaded by the stand-in engine as the engine
// loads it, draws every glyph and every label; the command adds only the marks around them.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "font/loaded_font.h"
#include "host/bitmap.h"
#include "tools/common/bitmap_png.h"
#include "tools/common/command_options.h"
#include "tools/common/commands.h"
#include "tools/common/findings/font_check.h"
#include "tools/common/option_values.h"
#include "tools/common/plugin_session.h"
#include "tools/common/tool_error.h"
#include "tools/specimen/label_font.h"
#include "tools/specimen/sheet_canvas.h"
#include "tools/specimen/specimen_grid.h"
#include "tools/specimen/specimen_kerning.h"
#include "tools/specimen/specimen_pages.h"

namespace {

// The limits in this text are written by hand and must follow the constants below: 1624 is
// kMostWidth plus two margins, 8192 is kMostHeight plus two margins.
const char kSpecimenAbout[] =
    "Draws a specimen sheet of FONT through the plug-in, loaded into a stand-in engine as the\n"
    "AGS engine loads it (SetBMFont, then the renderer's RenderText):\n"
    "  - every glyph in a grid, by id, with its id and character beneath it, its rectangle,\n"
    "    the pen origin, the baseline (base), lineHeight and xadvance marked in thin lines of\n"
    "    their own colours (the legend at the top names them);\n"
    "  - the font's kerned pairs, largest amounts first, as a text draws them and beneath\n"
    "    without kerning;\n"
    "  - a thumbnail of each page, dark where the plug-in draws a glyph pixel;\n"
    "  - what `letterwick check` finds that changes drawing.\n"
    "The sheet stays at most 1624 pixels wide and 8192 high: glyphs past that are left out,\n"
    "and the sheet says which. Run it from the game's folder, as `letterwick check`.\n";

const char kSpecimenFooter[] =
    "Exit status: 0 when the sheet is written, 2 when it cannot be (a one-line message).\n";

// Both fonts are loaded into the same session, so their numbers must differ.
constexpr int kFontNumber = 0;
constexpr int kLabelFontNumber = 1;
constexpr int kMargin = 12;
constexpr int kSectionGap = 16;
// The sheet's content, in pixels: wide enough for the legend's line, narrow and short enough
// to open on any machine; a font of a few thousand glyphs fills the height and the rest is
// left out.
constexpr int kLeastWidth = 720;
constexpr int kMostWidth = 1600;
constexpr int kMostHeight = 8192 - 2 * kMargin;
constexpr size_t kMostFindings = 12;

// One stretch of the sheet's height, the full width across.
struct Band {
    // Must be final before the sheet is made: the heights are summed for the bitmap's size and
    // then added up again to place each band.
    int height;  // the gap below it included
    std::function<void(host::Bitmap& sheet, int top)> draw;
};

// Only a count of exactly 1 takes the singular, so zero reads "0 glyphs".
std::string Plural(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Each sentence is a separate entry, so WrapAll starts it on a new line. The first is always
// there; the other two appear only when PlanGrid counted ids no text can hold or had to clamp the
// glyph area. The scale is mentioned only above 1.
std::vector<std::string> HeaderSentences(const std::string& path, const LoadedFont& font,
                                         const GridPlan& grid, int scale) {
    const FontDescriptor& descriptor = *font.descriptor;
    std::vector<std::string> sentences;
    sentences.push_back(path + ": size " + std::to_string(descriptor.size) + ", lineHeight " +
                        std::to_string(descriptor.lineHeight) + ", base " +
                        std::to_string(descriptor.base) + "; " +
                        Plural(font.glyphIndex.size(), "glyph", "glyphs") + ", " +
                        Plural(font.kerningIndex.size(), "kerning pair", "kerning pairs") + ", " +
                        Plural(font.pageImages.size(), "page", "pages") +
                        (scale > 1 ? "; glyphs at scale " + std::to_string(scale) : ""));
    if (grid.unreachable > 0) {
        sentences.push_back(Plural(grid.unreachable, "glyph has an id", "glyphs have ids") +
                            " that no text can hold (0, negative, a surrogate or past U+10FFFF): "
                            "the plug-in never draws them, and they are not shown.");
    }
    // The four bounds are the clamped ones, in font pixels from the pen origin, so left and top
    // are zero or negative here.
    if (grid.cut) {
        sentences.push_back("Some glyph reaches further from the pen than a cell shows (" +
                            std::to_string(grid.left) + " to " + std::to_string(grid.right) +
                            " across, " + std::to_string(grid.top) + " to " +
                            std::to_string(grid.bottom) + " down): what lies past it is cut off.");
    }
    return sentences;
}

// Wraps each text on its own, so two texts never share a line. No texts give no lines, while an
// empty text still gives one, as Wrap does.
std::vector<std::string> WrapAll(const Labels& labels, const std::vector<std::string>& texts,
                                 int width) {
    std::vector<std::string> lines;
    for (const std::string& text : texts) {
        for (std::string& line : labels.Wrap(text, width)) lines.push_back(std::move(line));
    }
    return lines;
}

// Lists at most kMostFindings findings, then one line that counts the rest: 15 findings give 12
// lines and "and 3 more". Without findings the list is empty.
std::vector<std::string> FindingSentences(const std::vector<Finding>& findings,
                                          const std::string& path) {
    std::vector<std::string> sentences;
    for (size_t i = 0; i < findings.size() && i < kMostFindings; ++i) {
        sentences.push_back(FindingLine(findings[i]));
    }
    if (findings.size() > kMostFindings) {
        sentences.push_back("and " + std::to_string(findings.size() - kMostFindings) +
                            " more: letterwick check " + path);
    }
    return sentences;
}

// One line on stderr: what the sheet shows and what it left out.
void PrintSummary(const std::string& output, const host::Bitmap& sheet, const GridPlan& grid,
                  const KerningPlan& kerning, const PagesPlan& pages, const LoadedFont& font,
                  size_t findings) {
    // The c_str() pointers come from temporary strings, which live until the end of this whole
    // call. Moving one into a variable of its own would leave the pointer dangling.
    std::fprintf(
        stderr, "%s: %dx%d pixels: %s shown%s, %zu of %s, %zu of %s; %s\n", output.c_str(),
        sheet.width(), sheet.height(), Plural(grid.glyphs.size(), "glyph", "glyphs").c_str(),
        grid.glyphsLeftOut > 0 ? (" (" + std::to_string(grid.glyphsLeftOut) + " left out)").c_str()
                               : "",
        kerning.pairs.size(), Plural(kerning.pairsInFont, "kerned pair", "kerned pairs").c_str(),
        pages.thumbnails.size(), Plural(font.pageImages.size(), "page", "pages").c_str(),
        findings == 0 ? "check finds nothing that changes drawing"
                      : (Plural(findings, "finding that changes", "findings that change") +
                         " drawing, listed at the bottom")
                            .c_str());
}

}  // namespace

// Checks the arguments and paths first, then plans the sections, then fixes the sheet's size, and
// only then draws. The plans need the label font's measurements, so the plug-in session starts
// before any planning. Problems are reported by throwing ToolError; both returns give kExitOk.
int RunSpecimen(int argc, char** argv) {
    CommandOptions options("specimen FONT.fnt -o SHEET.png [options]", kSpecimenAbout,
                           "specimen takes one font file");
    std::string path;
    std::string output;
    std::string scaleText = "1";
    std::string plugin;
    options.Positional("FONT.fnt", &path, "the font's descriptor, as a game names it");
    options.Value("-o,--output", "SHEET.png", &output, "the picture to write");
    options.Value("--scale", "N", &scaleText,
                  "draw the glyphs, the kerning and their marks N times larger (1 to 16, "
                  "default 1), for small pixel fonts; small pages are enlarged as far, labels "
                  "stay as they are");
    DeclarePluginOption(options, &plugin);
    options.Footer(kSpecimenFooter);
    if (!options.Parse(argc, argv)) return kExitOk;
    if (output.empty()) throw ToolError("specimen needs -o SHEET.png");
    const int scale = ParseInteger(scaleText, 1, 16, "--scale");
    const std::string pluginPath = PluginPath(plugin);

    std::error_code error;
    // The error code overload turns a failed lookup into false, so a missing file, an unreadable
    // path and a folder all end in the same message.
    if (!std::filesystem::is_regular_file(std::filesystem::u8path(path), error))
        throw ToolError("cannot open " + path);
    // Said before the drawing, which takes a while for a large font.
    const std::filesystem::path folder = std::filesystem::u8path(output).parent_path();
    // An output name without a folder, such as sheet.png, has an empty parent and means the
    // current folder, so there is nothing to look up.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        throw ToolError("cannot write " + output + ": there is no folder " + folder.u8string());
    }
    const std::unique_ptr<CheckedFont> checked = CheckFont(path);
    // A reference into checked, which must therefore live as long as the plans and bands that use
    // the font.
    const LoadedFont& font = checked->font;
    std::vector<Finding> findings;
    for (const Finding& finding : checked->findings.all()) {
        // Findings of other severities are dropped here, so the list on the sheet, its title and
        // the summary's count all speak of the same ones.
        if (finding.severity == Severity::kChanges) findings.push_back(finding);
    }

    const LabelFont labelFont;  // outlives the session that loads it
    PluginSession session(pluginPath, false);
    IAGSFontRenderer& renderer = session.LoadFont(path, kFontNumber, path);
    const Labels labels(
        session.LoadFont(labelFont.descriptorPath(), kLabelFontNumber, "the label font", false),
        kLabelFontNumber);
    const int lineHeight = labels.LineHeight();

    // The grid is planned first because its columns decide the sheet's width, to which the header,
    // kerning, pages and findings are then fitted.
    GridPlan grid = PlanGrid(font, scale, labels, kMostWidth);
    // Seven cells of 220 give 1540 and stay so; three of 100 give 300 and are raised to 720. The
    // inner max leaves room for a single cell wider than kMostWidth, since PlanGrid never goes
    // below one column.
    const int width = std::max(
        kLeastWidth, std::min(grid.columns * grid.cellWidth, std::max(kMostWidth, grid.cellWidth)));
    const std::vector<std::string> header =
        WrapAll(labels, HeaderSentences(path, font, grid, scale), width);
    const KerningPlan kerning = PlanKerning(font, scale, labels, width);
    const PagesPlan pages = PlanPages(font, scale, labels, width);
    const std::vector<std::string> findingLines =
        WrapAll(labels, FindingSentences(findings, path), width);

    // The sheet is a column of bands, each measured before the sheet is made; the grid takes
    // what height the others leave.
    std::vector<Band> bands;
    // The band keeps a reference to texts and reads it only when the sheet is drawn, so callers
    // must pass a named vector that outlives the drawing; a temporary would dangle. An empty
    // vector still takes up gapAfter.
    const auto addText = [&](const std::vector<std::string>& texts, uint32_t rgb, int gapAfter) {
        bands.push_back({static_cast<int>(texts.size()) * lineHeight + gapAfter,
                         [&labels, &texts, rgb, lineHeight](host::Bitmap& sheet, int top) {
                             for (size_t i = 0; i < texts.size(); ++i) {
                                 labels.Draw(sheet, kMargin, top + static_cast<int>(i) * lineHeight,
                                             texts[i], rgb);
                             }
                         }});
    };
    addText(header, sheet_colour::kLabel, 4);
    bands.push_back({LegendHeight(labels) + kSectionGap, [&](host::Bitmap& sheet, int top) {
                         DrawLegend(sheet, kMargin, top, font, labels);
                     }});
    // Remembers the place right after the legend. The grid's band is inserted there later, because
    // its height depends on the bands added below.
    const size_t gridBand = bands.size();
    bands.push_back(
        {KerningHeight(kerning, labels) + kSectionGap, [&](host::Bitmap& sheet, int top) {
             DrawKerning(sheet, kMargin, top, kerning, renderer, kFontNumber, labels);
         }});
    bands.push_back({pages.height + kSectionGap, [&](host::Bitmap& sheet, int top) {
                         DrawPages(sheet, kMargin, top, pages, font, labels);
                     }});
    // Kept in a named variable because addText holds on to it by reference.
    const std::vector<std::string> findingsTitle = {
        findings.empty()
            ? std::string("check: nothing that changes drawing")
            : "check: " + Plural(findings.size(), "finding changes", "findings change") +
                  " drawing"};
    addText(findingsTitle, sheet_colour::kLabel, 0);
    addText(findingLines, sheet_colour::kFinding, 0);

    int othersHeight = 0;
    // The grid's band is not in the list yet, so this is the height of everything else, gaps
    // included.
    for (const Band& band : bands) othersHeight += band.height;
    // The line saying what was left out is always allowed for.
    LimitGridHeight(grid, kMostHeight - othersHeight - kSectionGap - lineHeight);
    // Built after LimitGridHeight, which shortens the grid and sets the count and the ids named
    // here. The ids are the first and last glyph dropped, not a claim that every id between them
    // exists. The limit it prints adds both margins back: 8168 + 24 = 8192.
    const std::vector<std::string> leftOut =
        grid.glyphsLeftOut == 0
            ? std::vector<std::string>()
            : std::vector<std::string>{Plural(grid.glyphsLeftOut, "glyph", "glyphs") +
                                       " left out (ids " + std::to_string(grid.firstIdLeftOut) +
                                       " to " + std::to_string(grid.lastIdLeftOut) +
                                       ") to keep the sheet within " +
                                       std::to_string(kMostHeight + 2 * kMargin) + " pixels"};
    // Uses the grid's height after the cut. The line about glyphs left out adds to the band only
    // when there is one, although its height was set aside in either case. The insertion pushes
    // the kerning, pages and findings down without changing their order.
    bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(gridBand),
                 {grid.height() + static_cast<int>(leftOut.size()) * lineHeight + kSectionGap,
                  [&](host::Bitmap& sheet, int top) {
                      DrawGrid(sheet, kMargin, top, grid, font, renderer, kFontNumber, labels);
                      if (!leftOut.empty()) {
                          labels.Draw(sheet, kMargin, top + grid.height(), leftOut.front(),
                                      sheet_colour::kNote);
                      }
                  }});

    // kMostHeight leaves out the top and bottom margins, so they are added here. LimitGridHeight
    // keeps at least one row, so the total can pass the limit when the other bands leave too
    // little room.
    int height = 2 * kMargin;
    for (const Band& band : bands) height += band.height;
    host::Bitmap sheet(width + 2 * kMargin, height, 32);
    sheet.Fill(SheetPixel(sheet_colour::kPaper));
    int top = kMargin;
    // Walks the same heights that were summed above, so each band starts where the previous one's
    // gap ends, and the last stops kMargin above the bottom edge.
    for (const Band& band : bands) {
        band.draw(sheet, top);
        top += band.height;
    }

    WriteBitmapPng(sheet, 1, output);
    session.Shutdown();
    // Comes last, so the summary is printed only if nothing before it has thrown.
    PrintSummary(output, sheet, grid, kerning, pages, font, findings.size());
    return kExitOk;
}
