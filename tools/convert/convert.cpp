// letterwick convert: reads a BMFont in any of its forms and writes the text form that the
// plug-in reads as meant, with its pages beside it; then loads what it wrote through the
// plug-in's own reader and loader and compares.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "font/loaded_font.h"
#include "tools/common/command_options.h"
#include "tools/common/commands.h"
#include "tools/common/descriptor_writer.h"
#include "tools/common/distance_field.h"
#include "tools/common/file_names.h"
#include "tools/common/font_reader.h"
#include "tools/common/option_values.h"
#include "tools/common/page_pixels.h"
#include "tools/common/source_pages.h"
#include "tools/common/tool_error.h"
#include "tools/convert/font_comparison.h"

namespace fs = std::filesystem;

namespace {

const char kConvertAbout[] =
    "Reads the BMFont IN in any of its forms (text, XML or binary; told apart by their first\n"
    "bytes) and writes OUT.fnt in the text form the plug-in reads as meant: keys in BMFont's\n"
    "order, strings quoted, counts that equal their lines, one glyph per id and one amount\n"
    "per kerning pair (the ones the plug-in would use), no kerning pair with first 0. The\n"
    "text form is read leniently: indentation, tabs, CR or CRLF line ends, a byte-order\n"
    "mark, keys in any letter case, values quoted or not, counts that disagree with lines.\n"
    "The XML and binary forms are read by the plug-in's own reader, which reads them in the\n"
    "game as well.\n"
    "\n"
    "Page file names are written relative to OUT; pages that lie elsewhere are copied beside\n"
    "it. Channel-packed fonts (packed=1) get one grey page per channel their glyphs use,\n"
    "named OUT_0.png, OUT_1.png, ... A font without a space gets one, as wide as 'l', or a\n"
    "third of lineHeight when there is no 'l'.\n"
    "\n"
    "Afterwards OUT is loaded through the plug-in's own reader and loader and compared with\n"
    "what was read from IN: every glyph, kerning pair and page.\n";

const char kConvertFooter[] =
    "Exit status: 0 when OUT reads back as meant, 1 when it was written but the plug-in reads\n"
    "it otherwise (the differences are listed), 2 when IN cannot be read or OUT cannot be\n"
    "written; then nothing is written.\n";

constexpr int32_t kSpace = 32;
constexpr int32_t kLetterL = 'l';
constexpr int32_t kWholePage = -1;  // an output page that takes its source page whole

// Each entry carries decoded pixels, even when its file is only copied, because the comparison
// after writing needs them. The source position indexes both the decoded pages and their paths,
// which run in the same order.
struct OutputPage {
    size_t source;          // position of the source page
    int channel;            // byte of the source pixels, or kWholePage
    PagePixels pixels;      // what the page is meant to hold
    bool copyFile = false;  // the source file is copied unchanged (or used where it is)
    std::string name;       // relative to OUT's folder, '/' separated
};

// Two spellings of one file should give the same string, since the results are compared and kept
// in a set. weakly_canonical resolves links in the part of the path that exists and accepts a
// missing tail, so a page not yet written can be named too. When it fails, the absolute path,
// tidied lexically, stands in.
std::string Normal(const fs::path& path) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(path, error);
    return (error ? fs::absolute(path) : canonical).lexically_normal().u8string();
}

// Leaves the font alone when it has a glyph 32. It has to run before PlanPages, which moves the
// new glyph onto an output page along with the others.
void AddMissingSpace(BmFont* font, std::vector<std::string>* mended) {
    for (const CharEntry& glyph : font->chars) {
        if (glyph.id == kSpace) return;
    }
    // Adding 1 before dividing rounds the third to the nearest whole number: lineHeight 20 gives
    // 21 / 3 = 7, where 20 / 3 would give 6.
    int32_t advance = (font->lineHeight + 1) / 3;
    std::string why = "a third of lineHeight";
    for (const CharEntry& glyph : font->chars) {
        if (glyph.id == kLetterL) {
            advance = glyph.xadvance;
            why = "as wide as 'l'";
        }
    }
    // Width and height 0 keep the space from claiming a channel in PlanPages; page 0 is only its
    // starting place.
    font->chars.push_back(CharEntry{kSpace, 0, 0, 0, 0, 0, 0, advance, 0, 15});
    mended->push_back("a space added, " + why + " (xadvance=" + std::to_string(advance) + ")");
}

// The output pages: each source page whole, or, for a packed font, one page for each single
// channel its glyphs use (and the page whole for glyphs in several channels). Glyphs are
// moved onto their output pages.
std::vector<OutputPage> PlanPages(BmFont* font, const std::vector<PagePixels>& sources) {
    // Leads from a source page and channel to the output page made for them. A packed font with
    // one page whose glyphs lie in bytes 0 and 2 gets output pages 0 and 1; a glyph in byte 2 ends
    // with page 1 and chnl 15.
    std::map<std::pair<size_t, int>, size_t> positionOf;
    // The sets keep channels sorted, so the order of the output pages does not depend on the order
    // of the glyphs. kWholePage, being -1, comes first.
    std::vector<std::set<int>> used(sources.size());
    // For a packed font this indexes sources by the glyph's page, so onAPage must have held first.
    // A negative byte means that no single channel serves, and the glyph stays with the whole
    // page.
    auto channelOf = [&](const CharEntry& glyph) {
        if (font->packed == 0) return kWholePage;
        const int byte = ChannelByte(glyph.chnl, sources[size_t(glyph.page)].channels);
        return byte < 0 ? kWholePage : byte;
    };
    auto onAPage = [&](const CharEntry& glyph) {
        return glyph.page >= 0 && size_t(glyph.page) < sources.size();
    };
    for (const CharEntry& glyph : font->chars) {
        // Glyphs that draw nothing claim no channel; a space could otherwise cost a page of its
        // own.
        if (!onAPage(glyph) || glyph.width <= 0 || glyph.height <= 0) continue;
        used[size_t(glyph.page)].insert(channelOf(glyph));
    }
    std::vector<OutputPage> pages;
    for (size_t source = 0; source < sources.size(); ++source) {
        // A source page without drawn glyphs still yields one output page. The last loop relies on
        // this, since it takes the first element of the set for blank glyphs.
        if (used[source].empty()) used[source].insert(kWholePage);
        for (int channel : used[source]) {
            positionOf[{source, channel}] = pages.size();
            pages.push_back(OutputPage{source, channel, {}, false, ""});
        }
    }
    for (CharEntry& glyph : font->chars) {
        if (!onAPage(glyph)) continue;  // the space added to a font without pages
        const size_t source = size_t(glyph.page);
        const bool drawn = glyph.width > 0 && glyph.height > 0;
        // This must come before chnl is overwritten, since channelOf reads it. Drawn glyphs get
        // the same answer as in the first loop, so the lookup below finds an entry already made;
        // blank ones go to the first output page of their source.
        const int channel = drawn ? channelOf(glyph) : *used[source].begin();
        glyph.page = static_cast<int32_t>(positionOf[{source, channel}]);
        // An extracted page is a single plane, so there is no channel left to pick. Glyphs on a
        // whole page keep their chnl.
        if (channel != kWholePage) glyph.chnl = 15;
    }
    return pages;
}

// Names for the output pages. A page used unchanged keeps its file where it lies when that
// is in OUT's folder or below, and is otherwise copied beside OUT under its own name; a new
// page is named OUT_<n>.png. No name is given twice, and no page is written over a source
// page, which may still be read.
void NamePages(std::vector<OutputPage>* pages, const std::vector<fs::path>& sourcePaths,
               const fs::path& outFolder, const std::string& stem) {
    std::set<std::string> taken;
    for (const fs::path& path : sourcePaths) taken.insert(Normal(path));
    const std::string outRoot = Normal(outFolder);
    for (size_t i = 0; i < pages->size(); ++i) {
        OutputPage& page = (*pages)[i];
        const fs::path& source = sourcePaths[page.source];
        if (page.copyFile) {
            // With OUT in /out, the source /out/pages/a.png becomes pages/a.png and can stay,
            // while /fonts/a.png becomes ../fonts/a.png and is copied. The result is empty when
            // the roots differ, as between two Windows drives.
            const fs::path relative =
                fs::u8path(Normal(source)).lexically_relative(fs::u8path(outRoot));
            const std::string inPlace = relative.generic_u8string();
            if (!relative.empty() && inPlace.compare(0, 2, "..") != 0 && IsPlainPageName(inPlace)) {
                page.name = inPlace;  // no copy needed
                continue;
            }
        }
        const std::string extension = page.copyFile ? source.extension().u8string() : ".png";
        std::vector<std::string> candidates;
        if (page.copyFile) candidates.push_back(source.filename().u8string());
        // For title.fnt and new page 1 the tries are title_1.png, then title_1_1.png up to
        // title_1_999.png. Only source pages and names given in this run count as taken. The disk
        // is not asked, so another file of that name is replaced.
        candidates.push_back(stem + "_" + std::to_string(i) + extension);
        for (int k = 1; k < 1000; ++k) {
            candidates.push_back(stem + "_" + std::to_string(i) + "_" + std::to_string(k) +
                                 extension);
        }
        for (const std::string& candidate : candidates) {
            const std::string path = Normal(outFolder / fs::u8path(candidate));
            if (IsPlainPageName(candidate) && taken.count(path) == 0) {
                page.name = candidate;
                taken.insert(path);
                break;
            }
        }
        // Reached when each candidate was taken or refused by IsPlainPageName. Nothing has been
        // written at this point.
        if (page.name.empty())
            throw ToolError("cannot find a free name for page " + std::to_string(i));
    }
}

void WritePages(const std::vector<OutputPage>& pages, const std::vector<fs::path>& sourcePaths,
                const fs::path& outFolder) {
    for (const OutputPage& page : pages) {
        const fs::path path = outFolder / fs::u8path(page.name);
        const fs::path& source = sourcePaths[page.source];
        if (!page.copyFile) {
            WritePagePng(path.u8string(), page.pixels);
            continue;
        }
        // A page left in place is its own source, so there is nothing to write.
        if (Normal(path) == Normal(source)) continue;
        // The bytes, not the file: a read-only source (a shared folder, a disc) would otherwise
        // give a read-only copy, which the next convert into this folder could not replace.
        std::string bytes;
        if (!ReadFileByName(source.u8string(), &bytes) ||
            !WriteFileByName(path.u8string(), bytes)) {
            throw ToolError("cannot copy " + source.u8string() + " to " + path.u8string());
        }
    }
}

}  // namespace

// All steps before WritePages only read or work in memory, so an error thrown there leaves the
// output folder as it was. The font is changed in place on the way, from what was read to what is
// meant to be written, and that final state is what the comparison uses.
int RunConvert(int argc, char** argv) {
    CommandOptions options("convert IN -o OUT.fnt [--from-distance-field [--distance-range PX]]",
                           kConvertAbout, "convert takes one font file");
    std::string input;
    std::string output;
    bool fromDistanceField = false;
    std::string distanceRange;
    options.Positional("IN", &input, "the BMFont to read, in any of its forms");
    options.Value("-o,--output", "OUT.fnt", &output,
                  "the descriptor to write; its folder must exist");
    options.Switch("--from-distance-field", &fromDistanceField,
                   "IN is a distance-field font (SDF or MSDF): write plain grey pages of coverage "
                   "at the font's own size instead, from the distance (the median of red, green "
                   "and blue for MSDF)");
    options.Value("--distance-range", "PX", &distanceRange,
                  "the field's range in page pixels, when IN does not give its distanceRange "
                  "(default 4)");
    options.Footer(kConvertFooter);
    if (!options.Parse(argc, argv)) return kExitOk;
    if (output.empty()) throw ToolError("convert needs -o OUT.fnt");
    if (options.Given("--distance-range") && !fromDistanceField) {
        throw ToolError("--distance-range goes with --from-distance-field");
    }

    SourceFont source = ReadSourceFont(input);
    BmFont& font = source.font;

    const fs::path outPath = fs::u8path(output);
    // A bare name such as title.fnt has an empty parent path, which is_directory would not accept
    // as a folder.
    const fs::path outFolder =
        outPath.parent_path().empty() ? fs::path(".") : outPath.parent_path();
    std::error_code error;
    if (!fs::is_directory(outFolder, error)) {
        throw ToolError("the folder " + outFolder.u8string() + " does not exist");
    }
    if (fs::is_directory(outPath, error)) throw ToolError(output + " is a folder");

    // This needs the page names as IN gives them, so it must precede the rebuilding of
    // font.pageFiles below.
    SourcePages read = ReadSourcePages(font, input);
    const std::vector<fs::path>& sourcePaths = read.paths;
    const std::vector<PagePixels>& sources = read.pixels;

    AddMissingSpace(&font, &source.mended);
    std::vector<OutputPage> pages = PlanPages(&font, sources);
    // The option wins over the font's own range, and 4 serves when neither is given: a font with 8
    // and an option of 6 uses 6.
    int32_t range = source.distanceField.distanceRange > 0 ? source.distanceField.distanceRange : 4;
    if (options.Given("--distance-range")) {
        range = ParseInteger(distanceRange, 1, 1024, "--distance-range");
    }
    for (OutputPage& page : pages) {
        const PagePixels& pixels = sources[page.source];
        PagePixels plane =
            page.channel == kWholePage ? pixels : ExtractChannel(pixels, page.channel);
        if (fromDistanceField) {
            page.pixels = CoverageFromDistance(plane, source.distanceField.fieldType, range);
        } else {
            // Only a whole page with unchanged pixels may keep its file. Extracted channels and
            // coverage leave copyFile false and are written as new PNG files.
            page.copyFile = page.channel == kWholePage;
            page.pixels = std::move(plane);
        }
    }
    const bool unpacked = font.packed != 0;
    if (unpacked) source.mended.push_back("channel-packed pages unpacked, one page per channel");
    // PlanPages has read packed by now; clearing it earlier would have sent every glyph to a whole
    // page.
    if (unpacked || fromDistanceField) {
        font.packed = 0;
        font.alphaChnl = font.redChnl = font.greenChnl = font.blueChnl = 0;
    }
    if (fromDistanceField) {
        // PlanPages resets chnl only on extracted pages, so glyphs on whole pages are brought into
        // line here.
        for (CharEntry& glyph : font.chars) glyph.chnl = 15;
        source.mended.push_back("distances turned into coverage (range " + std::to_string(range) +
                                " pixels)");
    } else if (source.distanceField.present) {
        // This is only a warning: the conversion goes on and writes the distances as they are.
        std::fprintf(stderr,
                     "letterwick convert: %s is a distance-field font, which the plug-in draws as "
                     "blobs; --from-distance-field makes it a plain one\n",
                     input.c_str());
    }

    // Needs copyFile settled, since that decides whether a page may stay in place and which
    // extension it gets.
    NamePages(&pages, sourcePaths, outFolder, outPath.stem().u8string());
    font.pageFiles.clear();
    std::vector<PagePixels> meantPages;
    // Names and pixels are gathered in the order PlanPages numbered the pages, so glyph.page
    // indexes both lists.
    for (OutputPage& page : pages) {
        font.pageFiles.push_back(page.name);
        meantPages.push_back(page.pixels);
    }
    // Pages go first, so a page that cannot be written stops the command before the descriptor is
    // touched.
    WritePages(pages, sourcePaths, outFolder);
    WriteDescriptor(outPath, font);

    LoadedFont loaded;
    // The folder goes into basePath with its closing slash, and Load gets the bare file name.
    loaded.basePath = outFolder.u8string() + "/";
    loaded.Load(outPath.filename().u8string().c_str());
    const std::vector<std::string> differences = CompareWithLoaded(font, meantPages, loaded);

    std::fprintf(stderr, "%s: %zu glyphs, %zu kerning pairs, %zu page(s), from the %s form of %s\n",
                 output.c_str(), font.chars.size(), font.kernings.size(), font.pageFiles.size(),
                 FormName(source.form), input.c_str());
    for (const std::string& mended : source.mended) {
        std::fprintf(stderr, "%s: %s\n", output.c_str(), mended.c_str());
    }
    for (const std::string& difference : differences) {
        std::fprintf(stderr, "%s: the plug-in reads otherwise: %s\n", output.c_str(),
                     difference.c_str());
    }
    // Differences change only the exit status; the written files stay.
    return differences.empty() ? kExitOk : kExitFindings;
}
