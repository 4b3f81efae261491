// letterwick check: each fault planted in a small clean font is found on its line, with the
// right weight, naming convert where convert mends it; convert then writes a font that check
// passes with that finding gone. The clean font and the clean corpus fonts draw as meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "hostile/png_forms.h"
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

// The two glyph frames drawn in single channels of one RGBA page, A in red and B in green at
// the same place, as a channel-packed font holds them.
testing_support::Page PackedPage() {
    testing_support::Page page(32, 16, 4);
    const testing_support::Page frames = OutlinePage(1, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint8_t ink = frames.pixels[size_t(y * 32 + x)];
            page.at(x, y)[0] = page.at(x, y)[1] = ink;
            page.at(x, y)[3] = ink;
        }
    }
    return page;
}

// The frames on an RGB page whose channels differ where they are lit, as in a multi-channel
// distance field; black elsewhere.
testing_support::Page ThreeChannelFieldPage() {
    testing_support::Page page(32, 16, 3);
    const testing_support::Page frames = OutlinePage(1, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (frames.pixels[size_t(y * 32 + x)] == 0) continue;
            page.at(x, y)[0] = 200;
            page.at(x, y)[1] = 128;
            page.at(x, y)[2] = static_cast<uint8_t>(60 + x);
        }
    }
    return page;
}

// The clean font in BMFont's binary form, version 3.
std::string BinaryCleanFont() {
    std::string file = "BMF\x03";
    auto number = [](std::string* to, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) *to += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    auto block = [&](int type, const std::string& body) {
        file += static_cast<char>(type);
        number(&file, static_cast<uint32_t>(body.size()), 4);
        file += body;
    };
    std::string info;
    number(&info, 16, 2);    // size
    number(&info, 0x40, 1);  // unicode
    number(&info, 0, 1);     // charset
    number(&info, 100, 2);   // stretchH
    number(&info, 1, 1);     // aa
    for (int i = 0; i < 7; ++i)
        number(&info, i >= 4 && i < 6 ? 1 : 0, 1);  // padding, spacing, outline
    info += std::string("Test") + '\0';
    block(1, info);
    std::string common;
    for (uint32_t v : {16u, 12u, 32u, 16u, 1u}) number(&common, v, 2);
    for (int i = 0; i < 5; ++i) number(&common, 0, 1);  // packed, channels
    block(2, common);
    block(3, std::string("t_0.png") + '\0');
    std::string chars;
    for (const std::vector<uint32_t>& g : std::vector<std::vector<uint32_t>>{
             {32, 0, 0, 0, 0, 0, 0, 4}, {65, 0, 0, 8, 12, 0, 2, 9}, {66, 10, 0, 8, 12, 0, 2, 9}}) {
        number(&chars, g[0], 4);
        for (size_t i = 1; i < g.size(); ++i) number(&chars, g[i], 2);
        number(&chars, 0, 1);   // page
        number(&chars, 15, 1);  // chnl
    }
    block(4, chars);
    std::string kerning;
    number(&kerning, 65, 4);
    number(&kerning, 66, 4);
    number(&kerning, 0xFFFF, 2);
    block(5, kerning);
    return file;
}

const char kXmlCleanFont[] =
    "<?xml version=\"1.0\"?>\n<font>\n"
    "  <info face=\"Test\" size=\"16\" unicode=\"1\" stretchH=\"100\" aa=\"1\"/>\n"
    "  <common lineHeight=\"16\" base=\"12\" scaleW=\"32\" scaleH=\"16\" pages=\"1\"/>\n"
    "  <pages><page id=\"0\" file=\"t_0.png\"/></pages>\n"
    "  <chars count=\"3\">\n"
    "    <char id=\"32\" width=\"0\" height=\"0\" xadvance=\"4\" page=\"0\" chnl=\"15\"/>\n"
    "    <char id=\"65\" x=\"0\" width=\"8\" height=\"12\" yoffset=\"2\" xadvance=\"9\"/>\n"
    "    <char id=\"66\" x=\"10\" width=\"8\" height=\"12\" yoffset=\"2\" xadvance=\"9\"/>\n"
    "  </chars>\n"
    "  <kernings count=\"1\"><kerning first=\"65\" second=\"66\" amount=\"-1\"/></kernings>\n"
    "</font>\n";

enum class PageFile {
    kOutline,
    kOpaqueRgba,
    kGarbage,
    kSoftOutline,
    kColouredOutline,
    kHugeClaim,  // a TGA header claiming 30000 x 20000 pixels, then one pixel
    kPacked,
    kThreeChannelField,
};

const char kConvert[] = "convert";
const char kFromDistanceField[] = "convert --from-distance-field";

struct FaultCase {
    const char* name;
    // Line number to the text that replaces it; line 0 to the whole file's bytes, unended.
    std::map<int, std::string> edits;
    PageFile page;
    const char* code;
    int line;  // 0: the finding is about the whole font
    const char* severity;
    // The letterwick call check names as mending the finding; null when none does.
    const char* mend = nullptr;
    const char* says = nullptr;    // when set, the finding's message holds this text
    const char* absent = nullptr;  // when set, no finding holds this text
    int status = -1;               // the exit status, when not the one the severity gives
};

void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

const std::string kChar66 = kCleanLines[6];
const std::string kKerning = kCleanLines[8];

const char kChar66WithNulBytes[] =
    "char id=66 x=10 y=0\0 width=8 height=12 yoffset=2 xadvance=9 page=0";
const std::string kChar66WithNul(kChar66WithNulBytes, sizeof kChar66WithNulBytes - 1);

const FaultCase kFaults[] = {
    {"LineBeginsWithBlank",
     {{7, " " + kChar66}},
     PageFile::kOutline,
     "line-begins-with-blank",
     7,
     "changes",
     kConvert},
    {"LineKindInOtherCase",
     {{7, "Char id=66 x=10 y=0 width=8 height=12 page=0"}},
     PageFile::kOutline,
     "line-kind-case",
     7,
     "changes",
     kConvert},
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
     "changes",
     kConvert},
    {"EmptyKey",
     {{6, "char id=65 x=0 y=0 width =8 height=12 yoffset=2 xadvance=9 page=0"}},
     PageFile::kOutline,
     "empty-key",
     6,
     "changes",
     kConvert},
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
     "changes",
     kConvert},
    {"CountTooSmall",
     {{4, "chars count=2"}},
     PageFile::kOutline,
     "count-too-small",
     4,
     "note",
     kConvert},
    {"CountTooLarge",
     {{8, "kernings count=5"}},
     PageFile::kOutline,
     "count-too-large",
     8,
     "note",
     kConvert},
    {"EntryBeforeItsCount",
     {{4, "char id=67 x=0 y=0 width=8 height=12 yoffset=2 xadvance=9 page=0\nchars count=3"}},
     PageFile::kOutline,
     "entry-before-count",
     4,
     "changes",
     kConvert},
    {"EntryOverwrittenThroughTheSharedPosition",
     {{9, kKerning + "\nchar id=67 x=0 y=0 width=8 height=12 yoffset=2 xadvance=9 page=0"}},
     PageFile::kOutline,
     "entry-overwritten",
     10,
     "changes",
     kConvert},
    {"TableMadeAgain",
     {{8, "chars count=1\nkernings count=1"}},
     PageFile::kOutline,
     "table-made-again",
     8,
     "changes",
     kConvert},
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
     nullptr,
     "claims 30000x20000 pixels"},
    {"PageNotQuoted",
     {{3, "page id=0 file=t_0.png"}},
     PageFile::kOutline,
     "page-file-unquoted",
     3,
     "note",
     kConvert},
    {"PageHalfQuoted",
     {{3, "page id=0 file=\"t_0.png"}},
     PageFile::kOutline,
     "page-file-half-quoted",
     3,
     "changes",
     kConvert},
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
     "changes",
     kConvert},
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
     nullptr,
     "SetBMFontAnsiText(fontNumber, true)"},
    // Which script call a font wants: smoothing for soft edges, page colours for colours.
    {"AntiAliasedEdges",
     {},
     PageFile::kSoftOutline,
     "anti-aliased",
     0,
     "note",
     nullptr,
     "SetBMFontSmoothing(fontNumber, true)"},
    {"ColouredGlyphs",
     {},
     PageFile::kColouredOutline,
     "coloured-glyphs",
     0,
     "note",
     nullptr,
     "SetBMFontPageColours(fontNumber, true)"},
    {"CarriageReturnInsideALine",
     {{7, "char id=66 x=10\ry=0 width=8 height=12 yoffset=2 xadvance=9 page=0"}},
     PageFile::kOutline,
     "carriage-return",
     7,
     "changes",
     kConvert},
    {"LineLongerThanTheReadersBuffer",
     {{1, kCleanLines[0] + std::string(1100, ' ') + "x=1"}},
     PageFile::kOutline,
     "line-too-long",
     1,
     "note",
     kConvert},
    // A common line without pages= keeps the count the table had, grown by the page lines
    // past it: two, not the one the first common line declared.
    {"CommonLineWithoutPagesKeepsTheCountItHad",
     {{3, "page id=0 file=\"t_0.png\"\npage id=1 file=\"t_0.png\"\ncommon lineHeight=16 base=12"}},
     PageFile::kOutline,
     "count-too-large",
     5,
     "note",
     kConvert,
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
     kConvert,
     "the 1 glyph of the lines before it is dropped",
     "entries stay empty"},
    {"ByteOrderMark",
     {{1, "\xEF\xBB\xBF" + kCleanLines[0]}},
     PageFile::kOutline,
     "byte-order-mark",
     1,
     "note",
     kConvert},
    // The plug-in reads the "x=5" inside the quoted letter as the glyph's x.
    {"KeyInsideQuotedValue",
     {{7, "char id=66 letter=\"B x=5\" x=10 y=0 width=8 height=12 yoffset=2 xadvance=9 page=0"}},
     PageFile::kOutline,
     "key-inside-value",
     7,
     "changes",
     kConvert},
    // Old Mac line ends: the kerning line is lost behind the CR.
    {"CarriageReturnLineEnds",
     {{8, "kernings count=1\r" + kKerning}, {9, ""}},
     PageFile::kOutline,
     "carriage-return",
     8,
     "changes",
     kConvert},
    {"NulByteInsideALine",
     {{7, kChar66WithNul}},
     PageFile::kOutline,
     "nul-byte",
     7,
     "changes",
     kConvert},
    {"CountNegative",
     {{8, "kernings count=-1"}},
     PageFile::kOutline,
     "count-negative",
     8,
     "note",
     kConvert},
    {"NoSpace",
     {{4, "chars count=2"}, {5, ""}},
     PageFile::kOutline,
     "no-space",
     0,
     "changes",
     kConvert,
     "the words of every text run together"},
    {"KerningWithFirstZero",
     {{9, "kerning first=0 second=65 amount=-1"}},
     PageFile::kOutline,
     "kerning-first-zero",
     9,
     "changes",
     kConvert},
    {"PackedChannels",
     {{2, "common lineHeight=16 base=12 scaleW=32 scaleH=16 pages=1 packed=1"},
      {6, "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=4"},
      {7, "char id=66 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=3"}},
     PageFile::kPacked,
     "packed-channels",
     7,
     "changes",
     nullptr,
     "chnl=3"},
    // msdf-bmfont's own line for a distance-field font.
    {"DistanceFieldKeys",
     {{2, kCleanLines[1] + "\ndistanceField fieldType=msdf distanceRange=4"}},
     PageFile::kOutline,
     "distance-field",
     3,
     "changes",
     kFromDistanceField,
     "(fieldType=msdf, distanceRange=4)"},
    {"ThreeChannelDistanceField",
     {},
     PageFile::kThreeChannelField,
     "distance-field",
     3,
     "changes",
     kFromDistanceField,
     "multi-channel distance field"},
};

void WriteFont(const std::map<int, std::string>& edits, PageFile page) {
    std::string text;
    for (size_t i = 0; i < kCleanLines.size(); ++i) {
        auto edit = edits.find(static_cast<int>(i) + 1);
        text += (edit != edits.end() ? edit->second : kCleanLines[i]) + "\n";
    }
    if (edits.count(0) != 0) text = edits.at(0);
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
        case PageFile::kPacked:
            testing_support::WritePng("fonts/t_0.png", PackedPage());
            break;
        case PageFile::kThreeChannelField:
            testing_support::WritePng("fonts/t_0.png", ThreeChannelFieldPage());
            break;
    }
}

std::string JsonFinding(const std::string& severity, const std::string& code, int line) {
    return "{\"severity\": \"" + severity + "\", \"code\": \"" + code +
           "\", \"line\": " + (line == 0 ? std::string("null") : std::to_string(line));
}

// The XML and binary forms are read by the plug-in: check reports what applies to any form,
// and exits 2 only for one that cannot be read at all.
TEST(Check, ReadsTheXmlAndBinaryFormsAsThePluginDoes) {
    testing_support::ScratchDir scratch;
    std::string noSpace = kXmlCleanFont;
    noSpace.replace(noSpace.find("id=\"32\""), 7, "id=\"33\"");
    std::string field = kXmlCleanFont;
    field.replace(field.find("  <pages>"), 0,
                  "  <distanceField fieldType=\"msdf\" distanceRange=\"4\"/>\n");
    std::string offPage = kXmlCleanFont;
    offPage.replace(offPage.find("x=\"10\""), 6, "x=\"30\"");
    struct Case {
        const char* name;
        std::string bytes;
        int status;
        const char* says;
    } const cases[] = {
        {"xml", kXmlCleanFont, 0,
         "fonts/t.fnt: the plug-in reads 3 glyphs, 1 kerning pair, "
         "lineHeight 16, 1 page: 32x16 grey\nfonts/t.fnt: draws as meant\n"},
        {"binary", BinaryCleanFont(), 0,
         "fonts/t.fnt: the plug-in reads 3 glyphs, 1 kerning pair, lineHeight 16, 1 page: 32x16 "
         "grey\nfonts/t.fnt: draws as meant\n"},
        {"xml without a space", noSpace, 1, "no-space"},
        {"xml with a glyph off its page", offPage, 1, "glyph-outside-page"},
        {"xml of a distance field", field, 1, "fieldType=msdf, distanceRange=4"},
    };
    for (const Case& c : cases) {
        WriteFont({{0, c.bytes}}, PageFile::kOutline);
        const bool json = c.status != 0;
        const tools_testing::ToolRun run =
            RunTool(json ? std::vector<std::string>{"check", "fonts/t.fnt", "--json"}
                         : std::vector<std::string>{"check", "fonts/t.fnt"});
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.name << ": " << run.out;
        // Nothing of the text form's line by line findings.
        EXPECT_EQ(run.out.find("line-without-kind"), std::string::npos) << run.out;
        // render and specimen read it through the same reader.
        if (c.status == 0) {
            EXPECT_EQ(RunTool({"render", "fonts/t.fnt", "AB", "-o", "ab.png"}).status, 0) << c.name;
            EXPECT_EQ(RunTool({"specimen", "fonts/t.fnt", "-o", "sheet.png"}).status, 0) << c.name;
        }
    }

    // A text font whose first line makes it XML is broken XML: it cannot be read at all.
    WriteFont({{1, "<?xml version=\"1.0\"?>"}}, PageFile::kOutline);
    const tools_testing::ToolRun broken = RunTool({"check", "fonts/t.fnt"});
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find("the plug-in cannot read fonts/t.fnt: not well-formed XML at line 9"),
              std::string::npos)
        << broken.err;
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
    const std::string finding = run.out.substr(found, run.out.find('\n', found) - found);
    if (fault.says != nullptr) {
        EXPECT_NE(finding.find(fault.says), std::string::npos) << finding;
    }
    const std::string mend = fault.mend == nullptr ? "null" : "\"" + std::string(fault.mend) + "\"";
    EXPECT_NE(finding.find("\"mend\": " + mend + "}"), std::string::npos) << finding;
    if (fault.absent != nullptr) {
        EXPECT_EQ(run.out.find(fault.absent), std::string::npos) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, CheckFinds, ::testing::ValuesIn(kFaults),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

std::vector<FaultCase> MendedFaults() {
    std::vector<FaultCase> mended;
    for (const FaultCase& fault : kFaults) {
        if (fault.mend != nullptr) mended.push_back(fault);
    }
    return mended;
}

// What check says convert mends, convert mends: the call it names writes a font that check
// passes, without that finding.
class ConvertMends : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ConvertMends, WhatCheckSaysItMends) {
    const FaultCase& fault = GetParam();
    testing_support::ScratchDir scratch;
    WriteFont(fault.edits, fault.page);
    std::filesystem::create_directories("mended");
    std::vector<std::string> call = {"convert", "fonts/t.fnt", "-o", "mended/t.fnt"};
    if (std::string(fault.mend) == kFromDistanceField) call.push_back("--from-distance-field");
    const tools_testing::ToolRun convert = RunTool(call);
    ASSERT_EQ(convert.status, 0) << convert.err;

    const tools_testing::ToolRun run = RunTool({"check", "mended/t.fnt", "--json"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("\"code\": \"" + std::string(fault.code) + "\""), std::string::npos)
        << run.out;
}

INSTANTIATE_TEST_SUITE_P(Faults, ConvertMends, ::testing::ValuesIn(MendedFaults()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Check, TextNamesTheCallThatMends) {
    testing_support::ScratchDir scratch;
    WriteFont({{7, " " + kChar66}, {8, "kernings count=1\r" + kKerning}, {9, ""}},
              PageFile::kOutline);
    const tools_testing::ToolRun run = RunTool({"check", "fonts/t.fnt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("very first characters [letterwick convert mends this]\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(
        run.out.find("fonts/t.fnt: letterwick convert fonts/t.fnt -o NEW.fnt mends them all\n"),
        std::string::npos)
        << run.out;

    WriteFont({{2, kCleanLines[1] + "\ndistanceField fieldType=sdf"}, {4, "chars count=9"}},
              PageFile::kOutline);
    const tools_testing::ToolRun field = RunTool({"check", "fonts/t.fnt"});
    EXPECT_NE(field.out.find("fonts/t.fnt: letterwick convert fonts/t.fnt -o NEW.fnt "
                             "--from-distance-field mends 2 of these findings\n"),
              std::string::npos)
        << field.out;
}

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

    // A packed font whose glyphs each lie in one channel: the plug-in draws each from it.
    WriteFont({{2, "common lineHeight=16 base=12 scaleW=32 scaleH=16 pages=1 packed=1"},
               {6, "char id=65 x=0 y=0 width=8 height=12 yoffset=2 xadvance=9 page=0 chnl=4"},
               {7, "char id=66 x=0 y=0 width=8 height=12 yoffset=2 xadvance=9 page=0 chnl=2"}},
              PageFile::kPacked);
    const tools_testing::ToolRun packed = RunTool({"check", "fonts/t.fnt", "--json"});
    EXPECT_EQ(packed.status, 0) << packed.out;
    EXPECT_EQ(packed.out, "[]\n");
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

// The corpus fonts that draw as their authors meant, and those that do not, each with the
// finding that says why and the convert call that mends it.
TEST(Check, CorpusFontsDrawAsMeantSaveTheFaultyOnes) {
    const std::map<std::string, std::pair<std::string, std::string>> faulty = {
        {"teamvent-multipage-indented", {"line-begins-with-blank", kConvert}},
        {"heaps-hiero-sdf", {"distance-field", kFromDistanceField}},
        {"mgext-cute-dino", {"no-space", kConvert}},
        {"raylib-symbola", {"no-space", kConvert}},
    };
    for (const testing_support::CorpusFont& font : testing_support::CorpusFonts()) {
        const tools_testing::ToolRun run = RunTool({"check", font.descriptor.string(), "--json"});
        auto expected = faulty.find(font.name);
        if (expected == faulty.end()) {
            EXPECT_EQ(run.status, 0) << font.descriptor << "\n" << run.out << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 1) << font.descriptor;
        const size_t found = run.out.find("\"code\": \"" + expected->second.first + "\"");
        ASSERT_NE(found, std::string::npos) << font.descriptor << "\n" << run.out;
        const std::string finding = run.out.substr(found, run.out.find('\n', found) - found);
        EXPECT_NE(finding.find("\"mend\": \"" + expected->second.second + "\""), std::string::npos)
            << finding;
    }
}

// A small file that decodes to the most a page may be, 256 MiB of RGBA, whose packed glyphs
// lie in each of its four channels and in all of them: kept whole and as four planes it would
// pass the budget of the font's pages after a first page of 1 MiB, and check says so with what
// it would hold. The small page after it is read.
TEST(Check, PagePastTheBudgetSaysWhatItWouldHold) {
    testing_support::ScratchDir scratch;
    const std::string pages[] = {
        hostile::SolidPng(1024, 1024, hostile::kGrey, 8, "\xFF"),
        // Paletted with transparency: RGBA pixels when decoded.
        hostile::CompressedPng(16384, 4096, hostile::kPaletted, 1, '\0', std::string(3, '\xFF'),
                               "\xFF"),
        hostile::SolidPng(16, 16, hostile::kGrey, 8, "\xFF"),
    };
    std::string font =
        "info face=\"Budget\" size=12\n"
        "common lineHeight=12 base=10 pages=3 packed=1\n";
    for (int page = 0; page < 3; ++page) {
        const std::string file = "p" + std::to_string(page) + ".png";
        font += "page id=" + std::to_string(page) + " file=\"" + file + "\"\n";
        testing_support::WriteFile(file, pages[page]);
    }
    font += "chars count=6\n";
    for (int chnl : {1, 2, 4, 8, 15}) {
        font += "char id=" + std::to_string(64 + chnl) +
                " x=0 y=0 width=4 height=4 xadvance=5 page=1 chnl=" + std::to_string(chnl) + "\n";
    }
    font += "char id=32 x=0 y=0 width=0 height=0 xadvance=5 page=2 chnl=15\n";
    testing_support::WriteFile("budget.fnt", font);

    const tools_testing::ToolRun run = RunTool({"check", "budget.fnt"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("budget.fnt:4: changes drawing: page 1's file p1.png decodes to "
                           "16384x4096 pixels of 4 channels, which the plug-in keeps as 512 MiB: "
                           "with the 1 MiB that the pages before it hold, that passes the 512 "
                           "MiB all the pages of one font may take together, so the plug-in "
                           "leaves it out; the 5 glyphs on it draw nothing\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("3 pages: 1024x1024 grey, none, 16x16 grey\n"), std::string::npos)
        << run.out;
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
