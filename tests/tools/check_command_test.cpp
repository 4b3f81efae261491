// letterwick check: each fault planted in a small clean font is found on its line, with the
// right weight; the clean font and the clean corpus fonts draw as meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/corpus.h"
#include "support/scratch.h"
#include "tool_runner.h"

namespace {

using tools_testing::RunTool;

// A one-channel page whose two glyphs are frames, so no glyph fills its rectangle.
testing_support::Page OutlinePage(int channels, uint8_t background) {
    testing_support::Page page(32, 16, channels);
    page.FillRect(0, 0, 32, 16, background);
    for (int left : {0, 10}) {
        page.FillRect(left, 0, 8, 12, 255);
        page.FillRect(left + 2, 2, 4, 8, background);
    }
    return page;
}

const std::vector<std::string> kCleanLines = {
    "info face=\"Test\" size=16 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 "
    "aa=1 padding=0,0,0,0 spacing=1,1",
    "common lineHeight=16 base=12 scaleW=32 scaleH=16 pages=1 packed=0",
    "page id=0 file=\"t_0.png\"",
    "chars count=3",
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15",
    "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15",
    "char id=66 x=10 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15",
    "kernings count=1",
    "kerning first=65 second=66 amount=-1",
};

// The outline page with soft edges: the frames' outer pixels half covered.
testing_support::Page SoftOutlinePage() {
    testing_support::Page page = OutlinePage(1, 0);
    for (int left : {0, 10}) {
        for (int x = left; x < left + 8; ++x) *page.at(x, 0) = 128;
    }
    return page;
}

// The outline page in red, green, blue and alpha, its frames orange.
testing_support::Page ColouredOutlinePage() {
    const testing_support::Page grey = OutlinePage(1, 0);
    testing_support::Page page(grey.width, grey.height, 4);
    for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) {
            const uint8_t alpha = grey.pixels[size_t(y * grey.width + x)];
            const uint8_t orange[] = {0xFF, 0x80, 0x00, alpha};
            std::copy(std::begin(orange), std::end(orange), page.at(x, y));
        }
    }
    return page;
}

enum class PageFile {
    kOutline,
    kOpaqueRgba,
    kGarbage,
    kSoftOutline,
    kColouredOutline,
    kHugeClaim,  // a TGA header claiming 30000 x 20000 pixels, then one pixel
};

struct FaultCase {
    const char* name;
    std::map<int, std::string> edits;  // line number to the text that replaces it
    PageFile page;
    const char* code;
    int line;  // 0: the finding is about the whole font
    const char* severity;
    const char* says = nullptr;    // when set, the finding's message holds this text
    const char* absent = nullptr;  // when set, no finding holds this text
    int status = -1;               // the exit status, when not the one the severity gives
};

void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

const std::string kChar66 = kCleanLines[6];
const std::string kKerning = kCleanLines[8];

const FaultCase kFaults[] = {
    {"LineBeginsWithBlank",
     {{7, " " + kChar66}},
     PageFile::kOutline,
     "line-begins-with-blank",
     7,
     "changes"},
    {"LineKindInOtherCase",
     {{7, "Char id=66 x=10 y=0 width=8 height=12 page=0"}},
     PageFile::kOutline,
     "line-kind-case",
     7,
     "changes"},
    {"LineOfNoKind",
     {{9, kKerning + "\nmetrics ascent=12"}},
     PageFile::kOutline,
     "unknown-line",
     10,
     "note"},
    {"KeyOfNoKind", {{7, kChar66 + " letter=\"B\""}}, PageFile::kOutline, "unknown-key", 7, "note"},
    {"KeyInOtherCase",
     {{2, "common lineheight=16 base=12 scaleW=32 scaleH=16 pages=1 packed=0"}},
     PageFile::kOutline,
     "key-case",
     2,
     "changes"},
    {"EmptyKey",
     {{6, "char id=65 x=0 y=0 width =8 height=12 yoffset=2 xadvance=9 page=0"}},
     PageFile::kOutline,
     "empty-key",
     6,
     "changes"},
    {"KeyGluedToKind",
     {{6, "charid=65 x=0 y=0 width=8 height=12 yoffset=2 xadvance=9 page=0"}},
     PageFile::kOutline,
     "key-glued-to-kind",
     6,
     "changes"},
    {"TabBetweenAttributes",
     {{7, "char id=66\tx=10 y=0 width=8 height=12 yoffset=2 xadvance=9 page=0"}},
     PageFile::kOutline,
     "tab-between-attributes",
     7,
     "changes"},
    {"XmlDescriptor",
     {{1, "<?xml version=\"1.0\"?>"}},
     PageFile::kOutline,
     "xml-descriptor",
     1,
     "changes"},
    {"CountTooSmall", {{4, "chars count=2"}}, PageFile::kOutline, "count-too-small", 4, "note"},
    {"CountTooLarge", {{8, "kernings count=5"}}, PageFile::kOutline, "count-too-large", 8, "note"},
    {"EntryBeforeItsCount",
     {{4, "char id=67 x=0 y=0 width=8 height=12 yoffset=2 xadvance=9 page=0\nchars count=3"}},
     PageFile::kOutline,
     "entry-before-count",
     4,
     "changes"},
    {"EntryOverwrittenThroughTheSharedPosition",
     {{9, kKerning + "\nchar id=67 x=0 y=0 width=8 height=12 yoffset=2 xadvance=9 page=0"}},
     PageFile::kOutline,
     "entry-overwritten",
     10,
     "changes"},
    {"TableMadeAgain",
     {{8, "chars count=1\nkernings count=1"}},
     PageFile::kOutline,
     "table-made-again",
     8,
     "changes"},
    {"PageMissing",
     {{3, "page id=0 file=\"missing.png\""}},
     PageFile::kOutline,
     "page-missing",
     3,
     "changes"},
    {"PageUndecodable", {}, PageFile::kGarbage, "page-undecodable", 3, "changes"},
    {"PageClaimingAHugeSize",
     {},
     PageFile::kHugeClaim,
     "page-too-large",
     3,
     "changes",
     "claims 30000x20000 pixels"},
    {"PageNotQuoted",
     {{3, "page id=0 file=t_0.png"}},
     PageFile::kOutline,
     "page-file-unquoted",
     3,
     "note"},
    {"PageHalfQuoted",
     {{3, "page id=0 file=\"t_0.png"}},
     PageFile::kOutline,
     "page-file-half-quoted",
     3,
     "changes"},
    {"GlyphOutsideItsPage",
     {{7, "char id=66 x=28 y=0 width=8 height=12 yoffset=2 xadvance=9 page=0"}},
     PageFile::kOutline,
     "glyph-outside-page",
     7,
     "changes"},
    {"GlyphPageOutOfRange",
     {{7, "char id=66 x=10 y=0 width=8 height=12 yoffset=2 xadvance=9 page=1"}},
     PageFile::kOutline,
     "glyph-page-out-of-range",
     7,
     "changes"},
    {"DuplicateCharId",
     {{7, kChar66 + "\nchar id=65 x=10 y=0 width=8 height=12 yoffset=2 xadvance=9 page=0"}},
     PageFile::kOutline,
     "duplicate-glyph",
     8,
     "changes"},
    {"DuplicateKerningPair",
     {{9, kKerning + "\nkerning first=65 second=66 amount=-3"}},
     PageFile::kOutline,
     "duplicate-kerning",
     10,
     "changes"},
    {"KerningWithoutGlyph",
     {{9, "kerning first=65 second=90 amount=-1"}},
     PageFile::kOutline,
     "kerning-without-glyph",
     9,
     "note"},
    {"QuotedNumber",
     {{6, "char id=65 x=0 y=0 width=8 height=12 yoffset=2 xadvance=\"9\" page=0"}},
     PageFile::kOutline,
     "number-quoted",
     6,
     "changes"},
    {"LineHeightZero",
     {{2, "common lineHeight=0 base=12 scaleW=32 scaleH=16 pages=1"}},
     PageFile::kOutline,
     "line-height-zero",
     2,
     "changes"},
    {"SolidBoxes", {}, PageFile::kOpaqueRgba, "solid-boxes", 3, "changes"},
    {"IdsAbove127",
     {{7, kChar66 + "\nchar id=233 x=10 y=0 width=8 height=12 yoffset=2 xadvance=9 page=0"}},
     PageFile::kOutline,
     "ids-above-127",
     8,
     "note",
     "SetBMFontAnsiText(fontNumber, true)"},
    // Which script call a font wants: smoothing for soft edges, page colours for colours.
    {"AntiAliasedEdges",
     {},
     PageFile::kSoftOutline,
     "anti-aliased",
     0,
     "note",
     "SetBMFontSmoothing(fontNumber, true)"},
    {"ColouredGlyphs",
     {},
     PageFile::kColouredOutline,
     "coloured-glyphs",
     0,
     "note",
     "SetBMFontPageColours(fontNumber, true)"},
    {"CarriageReturnInsideALine",
     {{7, "char id=66 x=10\ry=0 width=8 height=12 yoffset=2 xadvance=9 page=0"}},
     PageFile::kOutline,
     "carriage-return",
     7,
     "changes"},
    {"LineLongerThanTheReadersBuffer",
     {{1, kCleanLines[0] + std::string(1100, ' ') + "x=1"}},
     PageFile::kOutline,
     "line-too-long",
     1,
     "note"},
    // A common line without pages= keeps the count the table had, grown by the page lines
    // past it: two, not the one the first common line declared.
    {"CommonLineWithoutPagesKeepsTheCountItHad",
     {{3, "page id=0 file=\"t_0.png\"\npage id=1 file=\"t_0.png\"\ncommon lineHeight=16 base=12"}},
     PageFile::kOutline,
     "count-too-large",
     5,
     "note",
     "the table keeps the count it had, 2, but only 0 page lines follow",
     "pages=1",
     1},
    // The bare chars line at the end keeps the count, but nothing is left for the table to
    // hold: it is empty, and no entry of the million declared stays waiting.
    {"BareCharsLineAtTheEndMakesAnEmptyTable",
     {{4, "chars count=1000000"}, {6, "chars"}, {7, ""}, {8, ""}, {9, ""}},
     PageFile::kOutline,
     "table-made-again",
     6,
     "changes",
     "the 1 glyph of the lines before it is dropped",
     "entries stay empty"},
};

void WriteFont(const std::map<int, std::string>& edits, PageFile page) {
    std::string text;
    for (size_t i = 0; i < kCleanLines.size(); ++i) {
        auto edit = edits.find(static_cast<int>(i) + 1);
        text += (edit != edits.end() ? edit->second : kCleanLines[i]) + "\n";
    }
    testing_support::WriteFile("fonts/t.fnt", text);
    switch (page) {
        case PageFile::kOutline:
            testing_support::WritePng("fonts/t_0.png", OutlinePage(1, 0));
            break;
        case PageFile::kOpaqueRgba:
            testing_support::WritePng("fonts/t_0.png", OutlinePage(4, 255));
            break;
        case PageFile::kGarbage:
            testing_support::WriteFile("fonts/t_0.png", "not a picture");
            break;
        case PageFile::kSoftOutline:
            testing_support::WritePng("fonts/t_0.png", SoftOutlinePage());
            break;
        case PageFile::kColouredOutline:
            testing_support::WritePng("fonts/t_0.png", ColouredOutlinePage());
            break;
        case PageFile::kHugeClaim: {
            // Uncompressed true colour, 24 bits; width and height little-endian at bytes 12-15.
            std::string tga(18, '\0');
            tga[2] = 2;
            tga[12] = char(30000 & 0xFF), tga[13] = char(30000 >> 8);
            tga[14] = char(20000 & 0xFF), tga[15] = char(20000 >> 8);
            tga[16] = 24;
            testing_support::WriteFile("fonts/t_0.png", tga + "\x10\x20\x30");
            break;
        }
    }
}

std::string JsonFinding(const std::string& severity, const std::string& code, int line) {
    return "{\"severity\": \"" + severity + "\", \"code\": \"" + code +
           "\", \"line\": " + (line == 0 ? std::string("null") : std::to_string(line));
}

class CheckFinds : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CheckFinds, ThePlantedFaultOnItsLine) {
    const FaultCase& fault = GetParam();
    testing_support::ScratchDir scratch;
    WriteFont(fault.edits, fault.page);

    const tools_testing::ToolRun run = RunTool({"check", "fonts/t.fnt", "--json"});
    const int status = fault.status >= 0 ? fault.status : std::string(fault.severity) == "changes";
    EXPECT_EQ(run.status, status) << run.out;
    const size_t found = run.out.find(JsonFinding(fault.severity, fault.code, fault.line));
    ASSERT_NE(found, std::string::npos) << run.out;
    if (fault.says != nullptr) {
        const std::string finding = run.out.substr(found, run.out.find('\n', found) - found);
        EXPECT_NE(finding.find(fault.says), std::string::npos) << finding;
    }
    if (fault.absent != nullptr) {
        EXPECT_EQ(run.out.find(fault.absent), std::string::npos) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, CheckFinds, ::testing::ValuesIn(kFaults),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Check, CleanFontHasNoFindings) {
    testing_support::ScratchDir scratch;
    WriteFont({}, PageFile::kOutline);
    const tools_testing::ToolRun json = RunTool({"check", "fonts/t.fnt", "--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, "[]\n");

    const tools_testing::ToolRun text = RunTool({"check", "fonts/t.fnt"});
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out,
              "fonts/t.fnt: the plug-in reads 3 glyphs, 1 kerning pair, lineHeight 16, 1 page: "
              "32x16 grey\n"
              "fonts/t.fnt: draws as meant\n");
}

TEST(Check, TextFindingsNameFileAndLine) {
    testing_support::ScratchDir scratch;
    WriteFont({{7, " " + kChar66}, {8, " kernings count=1"}}, PageFile::kOutline);
    const tools_testing::ToolRun run = RunTool({"check", "fonts/t.fnt"});
    EXPECT_EQ(run.status, 1);
    // The kerning line after the hidden kernings line has no table: a third finding.
    EXPECT_NE(run.out.find("fonts/t.fnt:7: changes drawing: this char line begins with a blank, "
                           "so the plug-in passes over it"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("fonts/t.fnt: 3 findings change what is drawn, 1 note\n"),
              std::string::npos)
        << run.out;
}

TEST(Check, UnreadableFontIsStatusTwo) {
    testing_support::ScratchDir scratch;
    std::filesystem::create_directories("folder.fnt");
    for (const char* path : {"missing.fnt", "folder.fnt"}) {
        const tools_testing::ToolRun run = RunTool({"check", path});
        EXPECT_EQ(run.status, 2) << path;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.find("letterwick check: "), 0u) << run.err;
    }
}

// The corpus fonts that draw as their authors meant, and the two that do not.
TEST(Check, CorpusFontsDrawAsMeantSaveTwo) {
    const std::map<std::string, std::string> faulty = {
        {"teamvent-multipage-indented", "line-begins-with-blank"},
        {"heaps-hiero-sdf", "distance-field"},
    };
    for (const testing_support::CorpusFont& font : testing_support::CorpusFonts()) {
        const tools_testing::ToolRun run = RunTool({"check", font.descriptor.string(), "--json"});
        auto expected = faulty.find(font.name);
        if (expected == faulty.end()) {
            EXPECT_EQ(run.status, 0) << font.descriptor << "\n" << run.out << run.err;
        } else {
            EXPECT_EQ(run.status, 1) << font.descriptor;
            EXPECT_NE(run.out.find("\"code\": \"" + expected->second + "\""), std::string::npos)
                << font.descriptor << "\n"
                << run.out;
        }
    }
}

}  // namespace

// With --data and --install, check finds fonts and pages where an engine of 3.6.1 or newer
// would open them for the plug-in; without, a game path is no file it can read.
TEST(Check, GamePathsAreLookedUpInTheGameFolders) {
    namespace fs = std::filesystem;
    testing_support::ScratchDir scratch;
    WriteFont({}, PageFile::kOutline);
    fs::create_directories("package");
    fs::rename("fonts", "package/Fonts");

    const tools_testing::ToolRun packed =
        RunTool({"check", "$DATA$/fonts/t.fnt", "--data", "package"});
    EXPECT_EQ(packed.status, 0) << packed.out << packed.err;
    EXPECT_EQ(packed.out.find("$DATA$/fonts/t.fnt: read from package/Fonts/t.fnt\n"), 0u)
        << packed.out;
    EXPECT_NE(packed.out.find("draws as meant"), std::string::npos) << packed.out;

    const tools_testing::ToolRun noFolders = RunTool({"check", "$DATA$/fonts/t.fnt"});
    EXPECT_EQ(noFolders.status, 2);
    EXPECT_NE(noFolders.err.find("give --data DIR or --install DIR"), std::string::npos)
        << noFolders.err;

    fs::remove("package/Fonts/t_0.png");
    const tools_testing::ToolRun missing =
        RunTool({"check", "$DATA$/fonts/t.fnt", "--data", "package", "--json"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("the plug-in looked for $DATA$/fonts/t_0.png (game paths are "
                               "opened through the engine"),
              std::string::npos)
        << missing.out;

    // A plain name not found here is read from the game's folder, its page too.
    fs::create_directories("game");
    fs::rename("package/Fonts", "game/fonts");
    testing_support::WritePng("game/fonts/t_0.png", OutlinePage(1, 0));
    const tools_testing::ToolRun beside = RunTool({"check", "fonts/t.fnt", "--install", "game"});
    EXPECT_EQ(beside.status, 0) << beside.out << beside.err;
    EXPECT_EQ(beside.out.find("fonts/t.fnt: read from game/fonts/t.fnt\n"), 0u) << beside.out;
}
