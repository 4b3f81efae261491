// letterwick convert, run as a user runs it: one small font written here in each of BMFont's
// three forms, plain and channel-packed, converts to the same text; what it writes is read back
// through the plug-in's own loader and drawn through the built plug-in.
#include <gtest/gtest.h>
#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "font/loaded_font.h"
#include "hostile/png_forms.h"
#include "support/corpus.h"
#include "support/scratch.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Page;
using testing_support::WriteFile;
using testing_support::WritePng;
using tools_testing::ReadFile;
using tools_testing::RunTool;

struct Glyph {
    int32_t id, x, y, width, height, xoffset, yoffset, xadvance, page, chnl;
};

// "Tiny Test": a space, A, l and V on one 16×8 page, A and V kerned both ways.
const Glyph kGlyphs[] = {
    {32, 0, 0, 0, 0, 0, 7, 3, 0, 15},
    {65, 0, 0, 4, 6, 0, 1, 5, 0, 15},
    {108, 5, 0, 2, 6, 1, 1, 3, 0, 15},
    {86, 8, 0, 4, 6, 0, 1, 5, 0, 15},
};
// In the packed form A lies in red, l in green and V in blue of one 8×8 page.
const Glyph kPackedGlyphs[] = {
    {32, 0, 0, 0, 0, 0, 7, 3, 0, 15},
    {65, 0, 0, 4, 6, 0, 1, 5, 0, 4},
    {108, 0, 0, 2, 6, 1, 1, 3, 0, 2},
    {86, 4, 0, 4, 6, 0, 1, 5, 0, 1},
};

// The text every form of Tiny Test converts to (the page copied beside it).
const char kCanonical[] =
    "info face=\"Tiny Test\" size=8 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
    "smooth=1 aa=1 padding=0,1,2,3 spacing=1,1 outline=0\n"
    "common lineHeight=9 base=7 scaleW=16 scaleH=8 pages=1 packed=0 alphaChnl=0 redChnl=4 "
    "greenChnl=4 blueChnl=4\n"
    "page id=0 file=\"tiny_0.png\"\n"
    "chars count=4\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=7 xadvance=3 page=0 chnl=15\n"
    "char id=65 x=0 y=0 width=4 height=6 xoffset=0 yoffset=1 xadvance=5 page=0 chnl=15\n"
    "char id=108 x=5 y=0 width=2 height=6 xoffset=1 yoffset=1 xadvance=3 page=0 chnl=15\n"
    "char id=86 x=8 y=0 width=4 height=6 xoffset=0 yoffset=1 xadvance=5 page=0 chnl=15\n"
    "kernings count=2\n"
    "kerning first=65 second=86 amount=-1\n"
    "kerning first=86 second=65 amount=-1\n";

// Each glyph's own pattern of full, partial and empty pixels.
uint8_t Ink(int32_t id, int x, int y) {
    const int n = (x * 7 + y * 3 + id) % 3;
    return n == 0 ? 0 : n == 1 ? 255 : 140;
}

void PaintGlyph(Page* page, const Glyph& glyph, int byte) {
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            page->at(glyph.x + x, glyph.y + y)[byte] = Ink(glyph.id, x, y);
        }
    }
}

Page PlainPage() {
    Page page(16, 8, 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) page.at(x, y)[0] = page.at(x, y)[1] = page.at(x, y)[2] = 255;
    }
    for (const Glyph& glyph : kGlyphs) PaintGlyph(&page, glyph, 3);
    return page;
}

Page PackedPage() {
    Page page(8, 8, 4);
    for (const Glyph& glyph : kPackedGlyphs) {
        const int byte = glyph.chnl == 4 ? 0 : glyph.chnl == 2 ? 1 : 2;  // red, green, blue
        if (glyph.chnl != 15) PaintGlyph(&page, glyph, byte);
    }
    return page;
}

struct FontForms {
    std::string text;  // hand-edited: BOM, mixed line ends, tabs, odd case, wrong counts
    std::string xml;
    std::string binary;  // version 3
};

std::string TextForm(const Glyph (&glyphs)[4], int packed, const std::string& page, int scaleW) {
    std::string text =
        "\xEF\xBB\xBF"
        "INFO face=\"Tiny Test\"\tsize=8 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
        "smooth=1 aa=1 padding=0,1,2,3 spacing=1,1 outline=0\r"
        "  Common LineHeight=9 base=\"7\" scaleW=" +
        std::to_string(scaleW) + " scaleH=8 pages=3 packed=" + std::to_string(packed) +
        " alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\r\n"
        "\tpage id=0 file=" +
        page + "\n\tchars count=9\n";
    for (const Glyph& g : glyphs) {
        text += "\t\tchar  ID=" + std::to_string(g.id) + "\tx=\"" + std::to_string(g.x) +
                "\" y=" + std::to_string(g.y) + " width=" + std::to_string(g.width) +
                " height=" + std::to_string(g.height) + " xoffset=" + std::to_string(g.xoffset) +
                " yoffset=" + std::to_string(g.yoffset) +
                " XADVANCE=" + std::to_string(g.xadvance) + " page=" + std::to_string(g.page) +
                " chnl=" + std::to_string(g.chnl) + " letter=\"\"\"  \r";
    }
    return text + "kernings count=1\nkerning first=65 second=86 amount=-1\r\n" +
           "  kerning first = 86 second = 65 amount = -1";
}

std::string XmlForm(const Glyph (&glyphs)[4], int packed, const std::string& page, int scaleW) {
    std::string xml =
        "<?xml version=\"1.0\"?>\n<font>\n"
        "  <info face=\"Tiny Test\" size=\"8\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" "
        "stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"0,1,2,3\" spacing=\"1,1\" "
        "outline=\"0\"/>\n"
        "  <common lineHeight=\"9\" base=\"7\" scaleW=\"" +
        std::to_string(scaleW) + "\" scaleH=\"8\" pages=\"1\" packed=\"" + std::to_string(packed) +
        "\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n"
        "  <pages>\n    <page id=\"0\" file=\"" +
        page + "\" />\n  </pages>\n  <chars count=\"4\">\n";
    for (const Glyph& g : glyphs) {
        xml += "    <char id=\"" + std::to_string(g.id) + "\" x=\"" + std::to_string(g.x) +
               "\" y=\"" + std::to_string(g.y) + "\" width=\"" + std::to_string(g.width) +
               "\" height=\"" + std::to_string(g.height) + "\" xoffset=\"" +
               std::to_string(g.xoffset) + "\" yoffset=\"" + std::to_string(g.yoffset) +
               "\" xadvance=\"" + std::to_string(g.xadvance) + "\" page=\"" +
               std::to_string(g.page) + "\" chnl=\"" + std::to_string(g.chnl) + "\" />\n";
    }
    return xml +
           "  </chars>\n  <kernings count=\"2\">\n"
           "    <kerning first=\"65\" second=\"86\" amount=\"-1\" />\n"
           "    <kerning first=\"86\" second=\"65\" amount=\"-1\" />\n"
           "  </kernings>\n</font>\n";
}

class BinaryWriter {
  public:
    void U8(uint32_t v) { bytes += static_cast<char>(v & 0xFF); }
    void U16(uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v);
        U16(v >> 16);
    }
    void Block(int type, const std::string& body) {
        U8(static_cast<uint32_t>(type));
        U32(static_cast<uint32_t>(body.size()));
        bytes += body;
    }
    std::string bytes;
};

std::string BinaryForm(const Glyph (&glyphs)[4], int packed, const std::string& page, int scaleW) {
    BinaryWriter file;
    file.bytes = "BMF\x03";
    BinaryWriter info;
    info.U16(8);    // size
    info.U8(0xC0);  // smooth, unicode
    info.U8(0);     // charset
    info.U16(100);  // stretchH
    info.U8(1);     // aa
    for (uint32_t p : {0u, 1u, 2u, 3u}) info.U8(p);
    info.U8(1);
    info.U8(1);
    info.U8(0);  // outline
    info.bytes += std::string("Tiny Test") + '\0';
    file.Block(1, info.bytes);
    BinaryWriter common;
    for (uint32_t v : {9u, 7u, static_cast<uint32_t>(scaleW), 8u, 1u}) common.U16(v);
    for (uint32_t v : {static_cast<uint32_t>(packed), 0u, 4u, 4u, 4u}) common.U8(v);
    file.Block(2, common.bytes);
    file.Block(3, page + '\0');
    BinaryWriter chars;
    for (const Glyph& g : glyphs) {
        chars.U32(static_cast<uint32_t>(g.id));
        for (int32_t v : {g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance}) {
            chars.U16(static_cast<uint32_t>(v));
        }
        chars.U8(static_cast<uint32_t>(g.page));
        chars.U8(static_cast<uint32_t>(g.chnl));
    }
    file.Block(4, chars.bytes);
    BinaryWriter kerning;
    for (uint32_t first : {65u, 86u}) {
        kerning.U32(first);
        kerning.U32(first == 65 ? 86 : 65);
        kerning.U16(0xFFFF);  // -1
    }
    file.Block(5, kerning.bytes);
    return file.bytes;
}

FontForms PlainForms() {
    return {TextForm(kGlyphs, 0, "tiny_0.png", 16), XmlForm(kGlyphs, 0, "tiny_0.png", 16),
            BinaryForm(kGlyphs, 0, "tiny_0.png", 16)};
}

FontForms PackedForms() {
    return {TextForm(kPackedGlyphs, 1, "\"packed_0.png\"", 8),
            XmlForm(kPackedGlyphs, 1, "packed_0.png", 8),
            BinaryForm(kPackedGlyphs, 1, "packed_0.png", 8)};
}

// The three forms under in/, as name.fnt, name.xml and name.bin.
std::vector<std::string> WriteForms(const std::string& name, const FontForms& forms) {
    WriteFile("in/" + name + ".fnt", forms.text);
    WriteFile("in/" + name + ".xml", forms.xml);
    WriteFile("in/" + name + ".bin", forms.binary);
    return {"in/" + name + ".fnt", "in/" + name + ".xml", "in/" + name + ".bin"};
}

// The picture the built plug-in draws of text in the font, written to picture.png in the
// current folder and read back.
std::string Drawn(const std::string& font, const std::string& text) {
    const std::string picture = "picture.png";
    const tools_testing::ToolRun run = RunTool({"render", font, text, "-o", picture});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string bytes = ReadFile(picture);
    EXPECT_FALSE(bytes.empty()) << font;
    return bytes;
}

class ConvertCommand : public ::testing::Test {
  protected:
    testing_support::ScratchDir scratch;
};

TEST_F(ConvertCommand, EveryFormConvertsToTheSameText) {
    WritePng("in/tiny_0.png", PlainPage());
    const std::vector<std::string> inputs = WriteForms("tiny", PlainForms());
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string out = "out" + std::to_string(i) + "/tiny.fnt";
        fs::create_directories(fs::path(out).parent_path());
        const tools_testing::ToolRun run = RunTool({"convert", inputs[i], "-o", out});
        ASSERT_EQ(run.status, 0) << inputs[i] << ": " << run.err;
        EXPECT_EQ(ReadFile(out), kCanonical) << inputs[i];
        // The page lay elsewhere, so it is copied beside the descriptor.
        EXPECT_EQ(ReadFile(fs::path(out).parent_path() / "tiny_0.png"), ReadFile("in/tiny_0.png"));
    }
}

TEST_F(ConvertCommand, PackedFontsGetOnePlainPagePerChannel) {
    WritePng("in/tiny_0.png", PlainPage());
    WritePng("in/packed_0.png", PackedPage());
    WriteForms("tiny", PlainForms());
    const std::vector<std::string> inputs = WriteForms("packed", PackedForms());
    ASSERT_EQ(RunTool({"convert", "in/tiny.fnt", "-o", "plain.fnt"}).status, 0);
    const std::string text = "AlV VA l";
    const std::string plainPicture = Drawn("plain.fnt", text);
    ASSERT_FALSE(plainPicture.empty());

    std::string first;
    for (const std::string& input : inputs) {
        const tools_testing::ToolRun run = RunTool({"convert", input, "-o", "unpacked.fnt"});
        ASSERT_EQ(run.status, 0) << input << ": " << run.err;
        const std::string converted = ReadFile("unpacked.fnt");
        if (first.empty()) first = converted;
        EXPECT_EQ(converted, first) << input;

        LoadedFont font;
        font.Load("unpacked.fnt");
        ASSERT_NE(font.descriptor, nullptr);
        EXPECT_EQ(font.descriptor->packed, 0);
        ASSERT_EQ(font.pageImages.size(), 3u) << converted;  // red, green and blue
        for (const PageImage& page : font.pageImages) EXPECT_EQ(page.channels, 1);
        EXPECT_EQ(Drawn("unpacked.fnt", text), plainPicture) << input;
    }
}

TEST_F(ConvertCommand, PagesInOutsFolderStayWhereTheyAre) {
    WritePng("in/pages/tiny_0.png", PlainPage());
    WriteFile("in/tiny.xml", XmlForm(kGlyphs, 0, "pages/tiny_0.png", 16));
    const tools_testing::ToolRun run = RunTool({"convert", "in/tiny.xml", "-o", "in/tiny.fnt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFile("in/tiny.fnt").find("page id=0 file=\"pages/tiny_0.png\"\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists("in/tiny_0.png"));
}

// A page named with the author's own folders is found, as the plug-in finds it, by its last
// component beside the descriptor, and copied beside OUT under that name.
TEST_F(ConvertCommand, PagesNamedWithTheAuthorsFoldersAreFoundByTheirLastComponent) {
    WritePng("in/tiny_0.png", PlainPage());
    WriteFile("in/tiny.xml", XmlForm(kGlyphs, 0, "C:\\Users\\me\\Fonts\\tiny_0.png", 16));
    fs::create_directories("out");
    const tools_testing::ToolRun run = RunTool({"convert", "in/tiny.xml", "-o", "out/tiny.fnt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile("out/tiny.fnt"), kCanonical);
    EXPECT_EQ(ReadFile("out/tiny_0.png"), ReadFile("in/tiny_0.png"));
}

// A page copied from a read-only folder (a shared one, a disc) is a plain file beside OUT, which
// the next convert into the same folder replaces.
TEST_F(ConvertCommand, PagesFromAReadOnlySourceCanBeConvertedAgain) {
    WritePng("in/tiny_0.png", PlainPage());
    WriteFile("in/tiny.xml", XmlForm(kGlyphs, 0, "tiny_0.png", 16));
    fs::permissions("in/tiny_0.png",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::create_directories("out");
    for (int run = 0; run < 2; ++run) {
        const tools_testing::ToolRun convert =
            RunTool({"convert", "in/tiny.xml", "-o", "out/tiny.fnt"});
        ASSERT_EQ(convert.status, 0) << convert.err;
        EXPECT_EQ(ReadFile("out/tiny_0.png"), ReadFile("in/tiny_0.png"));
        EXPECT_NE(fs::status("out/tiny_0.png").permissions() & fs::perms::owner_write,
                  fs::perms::none);
    }
}

TEST_F(ConvertCommand, AMissingSpaceIsAdded) {
    struct Case {
        const char* glyphs;
        int32_t lineHeight;
        int32_t advance;
    } const cases[] = {
        {"page id=0 file=tiny_0.png\nchar id=108 width=2 height=6 xadvance=4", 12, 4},  // as 'l'
        {"page id=0 file=tiny_0.png\nchar id=65 width=4 height=6 xadvance=5", 10, 3},   // a third
        {"page id=0 file=tiny_0.png\nchar id=65 width=4 height=6 xadvance=5", 11, 4},   // rounded
        {"", 9, 3},  // no pages, no glyphs
    };
    WritePng("in/tiny_0.png", PlainPage());
    for (const Case& c : cases) {
        WriteFile("in/nospace.fnt",
                  "common lineHeight=" + std::to_string(c.lineHeight) + " base=7\n" + c.glyphs);
        const tools_testing::ToolRun run = RunTool({"convert", "in/nospace.fnt", "-o", "out.fnt"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("space added"), std::string::npos) << run.err;
        LoadedFont font;
        font.Load("out.fnt");
        ASSERT_NE(font.descriptor, nullptr);
        const CharEntry* space = font.glyphLookup.Find(32);
        ASSERT_NE(space, nullptr);
        EXPECT_EQ(space->xadvance, c.advance) << c.glyphs << c.lineHeight;
        EXPECT_EQ(space->width, 0);
    }
}

// What the plug-in would read otherwise than its author meant, mended: pages listed out of id
// order (the plug-in takes them by position), a glyph given twice (the last one counts, as in
// the plug-in), a kerning pair given twice (the first one counts, as in the plug-in) and a pair
// with first 0 (the plug-in would apply it at the start of every text).
TEST_F(ConvertCommand, WhatThePluginWouldMisreadIsMended) {
    WritePng("in/wide.png", Page(16, 8, 1));
    WritePng("in/narrow.png", Page(8, 8, 1));
    WriteFile("in/odd.fnt",
              "common lineHeight=9 base=7 pages=2\n"
              "page id=1 file=\"narrow.png\"\n"
              "page id=0 file=\"wide.png\"\n"
              "chars count=4\n"
              "char id=32 xadvance=3 page=0\n"
              "char id=65 x=0 width=4 height=6 xadvance=9 page=1\n"
              "char id=65 x=1 width=4 height=6 xadvance=5 page=1\n"
              "char id=86 x=8 width=4 height=6 xadvance=5 page=0\n"
              "kernings count=4\n"
              "kerning first=65 second=86 amount=-1\n"
              "kerning first=65 second=86 amount=-3\n"
              "kerning first=0 second=86 amount=-2\n"
              "kerning first=86 second=65 amount=-2\n");
    const tools_testing::ToolRun run = RunTool({"convert", "in/odd.fnt", "-o", "out.fnt"});
    ASSERT_EQ(run.status, 0) << run.err;
    LoadedFont font;
    font.Load("out.fnt");
    ASSERT_NE(font.descriptor, nullptr);
    ASSERT_EQ(font.pageImages.size(), 2u);
    EXPECT_EQ(font.pageImages[0].width, 16);  // id 0 first
    EXPECT_EQ(font.pageImages[1].width, 8);

    ASSERT_EQ(font.descriptor->charsCount, 3);
    const CharEntry* a = font.glyphLookup.Find('A');
    const CharEntry* v = font.glyphLookup.Find('V');
    ASSERT_NE(a, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(a->x, 1);
    EXPECT_EQ(a->xadvance, 5);
    EXPECT_EQ(a->page, 1);  // still on the narrow page
    EXPECT_EQ(v->page, 0);

    ASSERT_EQ(font.descriptor->kerningsCount, 2);
    EXPECT_EQ(font.kerningLookup.Amount('A', 'V'), -1);
    EXPECT_EQ(font.kerningLookup.Amount('V', 'A'), -2);
    EXPECT_EQ(font.kerningLookup.Amount(0, 'V'), 0);
    for (const char* said :
         {"renumbered", "glyph given again", "kerning pair given again", "with first 0"}) {
        EXPECT_NE(run.err.find(said), std::string::npos) << said << "\n" << run.err;
    }
}

// A 16×16 glyph holding a disc of radius 5: its signed distance field, and the coverage that
// field stands for.
constexpr int kField = 16;
constexpr double kRadius = 5.0;
constexpr double kRange = 4.0;

double InsideDistance(int x, int y) {
    return kRadius - std::hypot(x + 0.5 - kField / 2.0, y + 0.5 - kField / 2.0);
}

uint8_t FieldByte(double distance) {
    const double value = std::clamp(0.5 + distance / kRange, 0.0, 1.0);
    return static_cast<uint8_t>(std::lround(value * 255));
}

const char kFieldGlyphs[] =
    "chars count=2\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n"
    "char id=79 x=0 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=16 page=0 chnl=15\n";

TEST_F(ConvertCommand, DistanceFieldsBecomeCoverage) {
    // A one-channel field in white RGB's alpha, and a three-channel one whose channels differ
    // but whose median is the same field.
    Page sdf(kField, kField, 4), msdf(kField, kField, 3);
    for (int y = 0; y < kField; ++y) {
        for (int x = 0; x < kField; ++x) {
            const uint8_t value = FieldByte(InsideDistance(x, y));
            uint8_t* single = sdf.at(x, y);
            single[0] = single[1] = single[2] = 255;
            single[3] = value;
            uint8_t* multi = msdf.at(x, y);
            multi[0] = static_cast<uint8_t>(std::min(255, value + 60));
            multi[1] = value;
            multi[2] = static_cast<uint8_t>(std::max(0, value - 60 + (x % 3) * 20));
        }
    }
    WritePng("in/sdf.png", sdf);
    WritePng("in/msdf.png", msdf);
    WriteFile("in/sdf.fnt", std::string("info face=\"Disc\" size=16\n"
                                        "common lineHeight=16 base=12 pages=1\n"
                                        "page id=0 file=\"sdf.png\"\n") +
                                kFieldGlyphs);
    WriteFile("in/msdf.fnt", std::string("info face=\"Disc\" size=16\n"
                                         "common lineHeight=16 base=12 pages=1\n"
                                         "distanceField fieldType=msdf distanceRange=4\n"
                                         "page id=0 file=\"msdf.png\"\n") +
                                 kFieldGlyphs);

    // Left as it is, a distance field draws as blobs: convert says so.
    const tools_testing::ToolRun kept = RunTool({"convert", "in/msdf.fnt", "-o", "kept.fnt"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_NE(kept.err.find("--from-distance-field"), std::string::npos) << kept.err;

    for (const char* input : {"in/sdf.fnt", "in/msdf.fnt"}) {
        // Hiero's fonts name no range: the sdf one is given it on the command line.
        std::vector<std::string> call = {"convert", input, "--from-distance-field", "-o",
                                         "plain.fnt"};
        if (std::string(input) == "in/sdf.fnt") call.insert(call.end(), {"--distance-range", "4"});
        const tools_testing::ToolRun run = RunTool(call);
        ASSERT_EQ(run.status, 0) << input << ": " << run.err;
        LoadedFont font;
        font.Load("plain.fnt");
        ASSERT_NE(font.descriptor, nullptr);
        ASSERT_EQ(font.pageImages.size(), 1u);
        const PageImage& page = font.pageImages[0];
        ASSERT_NE(page.pixels, nullptr);
        ASSERT_EQ(page.channels, 1);
        int partial = 0;
        for (int y = 0; y < kField; ++y) {
            for (int x = 0; x < kField; ++x) {
                const double coverage = std::clamp(InsideDistance(x, y) + 0.5, 0.0, 1.0) * 255;
                const int got = page.pixels[y * kField + x];
                EXPECT_NEAR(got, coverage, 3.0) << input << " at " << x << "," << y;
                partial += got > 0 && got < 255;
            }
        }
        EXPECT_GT(partial, 10);  // an anti-aliased edge, not a threshold
        EXPECT_EQ(page.pixels[0], 0);
        EXPECT_EQ(page.pixels[8 * kField + 8], 255);
    }
}

TEST_F(ConvertCommand, UnreadableInputsWriteNothing) {
    WritePng("in/tiny_0.png", PlainPage());
    const std::string binary = PlainForms().binary;
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } const cases[] = {
        {"unclosed.xml", PlainForms().xml.substr(0, 300), "not well-formed XML"},
        {"mismatched.xml", "<font><info face=\"x\"></common></font>", "not well-formed XML"},
        {"no-version.bin", binary.substr(0, 3), "no common line"},  // "BMF" alone is text
        {"block-header.bin", binary.substr(0, 7), "cut short in a block header at byte 4"},
        {"in-info.bin", binary.substr(0, 20), "binary block 1 at byte 4 claims"},
        {"in-kerning.bin", binary.substr(0, binary.size() - 3), "claims 20 bytes, 17 are left"},
        {"version-9.bin", "BMF\x09" + binary.substr(4), "version 9"},
        {"no-common.fnt", "info face=\"x\"\nchar id=65\n", "no common line"},
    };
    for (const Case& c : cases) {
        WriteFile(std::string("in/") + c.name, c.bytes);
        fs::create_directories("out");
        const tools_testing::ToolRun run =
            RunTool({"convert", std::string("in/") + c.name, "-o", "out/x.fnt"});
        EXPECT_EQ(run.status, 2) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.find("letterwick convert: "), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_TRUE(fs::is_empty("out")) << c.name;
    }
}

// convert holds every page at once, so its pages are bounded together as the plug-in's are: a
// font of small files that each decode to the largest page stops at the page that would pass
// the budget, before that page is decoded, and nothing is written.
TEST_F(ConvertCommand, PagesPastThePluginsBudgetWriteNothing) {
    // Paletted with transparency: 16384x4096 RGBA pixels, 256 MiB, from a few kilobytes.
    const std::string largest = hostile::CompressedPng(16384, 4096, hostile::kPaletted, 1, '\0',
                                                       std::string(3, '\xFF'), "\xFF");
    std::string font =
        "info face=\"Budget\" size=12\n"
        "common lineHeight=12 base=10 scaleW=16384 scaleH=4096 pages=3\n";
    for (int page = 0; page < 3; ++page) {
        const std::string file = "p" + std::to_string(page) + ".png";
        font += "page id=" + std::to_string(page) + " file=\"" + file + "\"\n";
        WriteFile("in/" + file, largest);
    }
    font += "chars count=1\nchar id=32 x=0 y=0 width=0 height=0 xadvance=5 page=0 chnl=15\n";
    WriteFile("in/budget.fnt", font);
    fs::create_directories("out");

    const tools_testing::ToolRun run = RunTool({"convert", "in/budget.fnt", "-o", "out/x.fnt"});
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("p2.png would take the pages of the font past 512 MiB, which the "
                           "plug-in holds at most"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_empty("out"));
}

TEST_F(ConvertCommand, HelpAndUsageErrors) {
    const tools_testing::ToolRun help = RunTool({"convert", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: letterwick convert IN -o OUT.fnt"), std::string::npos);
    WritePng("in/tiny_0.png", PlainPage());
    WriteForms("tiny", PlainForms());
    const std::vector<std::vector<std::string>> calls = {
        {"convert", "in/tiny.fnt"},
        {"convert", "-o", "x.fnt"},
        {"convert", "in/none.fnt", "-o", "x.fnt"},
        {"convert", "in/tiny.fnt", "-o", "no/such/folder/x.fnt"},
        {"convert", "in/tiny.fnt", "--distance-range", "4", "-o", "x.fnt"},
    };
    for (const auto& call : calls) {
        const tools_testing::ToolRun run = RunTool(call);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_FALSE(fs::exists("x.fnt"));
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Up to 48 of the font's glyphs, spread over its ids, as UTF-8; the space is left out, since
// convert adds one where it is missing.
std::string SampleText(const LoadedFont& font) {
    std::vector<uint32_t> ids;
    for (const auto& entry : font.glyphIndex) {
        if (entry.first > 32 && entry.first < 0x110000 &&
            !(entry.first >= 0xD800 && entry.first < 0xE000)) {
            ids.push_back(static_cast<uint32_t>(entry.first));
        }
    }
    std::string text;
    const size_t step = ids.size() / 48 + 1;
    for (size_t i = 0; i < ids.size(); i += step) utf8::append(ids[i], std::back_inserter(text));
    return text;
}

// Every corpus font converts, reads back as read (convert's own comparison) and passes check;
// one that already drew as meant, or lacked only a space, draws exactly as before, and the indented
// copy of gdx-multipage draws as gdx-multipage itself does.
TEST_F(ConvertCommand, CorpusFontsConvertToFontsThatDrawAsMeant) {
    const std::set<std::string> distanceFields = {"heaps-hiero-sdf"};
    const std::vector<testing_support::CorpusFont> corpus = testing_support::CorpusFonts();
    std::map<std::string, fs::path> originals;
    for (const testing_support::CorpusFont& font : corpus) originals[font.name] = font.descriptor;

    for (const testing_support::CorpusFont& font : corpus) {
        const std::string out = font.name + "/" + font.name + ".fnt";
        fs::create_directories(font.name);
        std::vector<std::string> call = {"convert", font.descriptor.string(), "-o", out};
        if (distanceFields.count(font.name) != 0) call.push_back("--from-distance-field");
        const tools_testing::ToolRun run = RunTool(call);
        ASSERT_EQ(run.status, 0) << font.descriptor << "\n" << run.err;
        const tools_testing::ToolRun check = RunTool({"check", out});
        EXPECT_EQ(check.status, 0) << out << "\n" << check.out;

        LoadedFont converted;
        converted.Load(out.c_str());
        ASSERT_NE(converted.descriptor, nullptr) << out;
        const std::string text = SampleText(converted);
        // A font whose only fault is the missing space draws the sample text, which has no
        // space, as meant.
        fs::path meant;
        const tools_testing::ToolRun original =
            RunTool({"check", font.descriptor.string(), "--json"});
        const bool onlyNoSpace =
            original.status == 1 &&
            original.out.find("\"severity\": \"changes\", \"code\": \"no-space\"") !=
                std::string::npos &&
            CountOf(original.out, "\"severity\": \"changes\"") == 1;
        if (original.status == 0 || onlyNoSpace) meant = font.descriptor;
        if (font.name == "teamvent-multipage-indented") meant = originals.at("gdx-multipage");
        if (meant.empty()) continue;
        EXPECT_EQ(Drawn(out, text), Drawn(meant.string(), text))
            << font.name << " beside " << meant;
    }
}

}  // namespace
