// Broken XML and binary descriptors through the real plug-in: each one that does not load says
// why on one console line, with where, before "Load Failed"; the font loaded before under the
// number stays; and whatever the file claims, loading holds at most 4 times its size and
// 64 KiB beyond the record.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/engine_session.h"
#include "hostile/heap_counter.h"
#include "support/form_twins.h"
#include "support/scratch.h"

using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace {

std::string Repeated(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

std::string Le32(uint32_t value) {
    return {char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF),
            char(value >> 24)};
}

std::string Block(int type, const std::string& bytes) {
    return char(type) + Le32(uint32_t(bytes.size())) + bytes;
}

// A good binary font's info and common blocks, version 3.
std::string BinaryStart() {
    return "BMF\x03" + Block(1, std::string(14, '\0') + "Face" + '\0') +
           Block(2,
                 std::string("\x10\x00\x0c\x00\x00\x01\x00\x01\x01\x00\x00\x00\x00\x00\x00", 15));
}

std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

const char kXmlFont[] =
    "<?xml version=\"1.0\"?>\n<font>\n  <info face=\"X\" size=\"16\"/>\n"
    "  <common lineHeight=\"16\" base=\"12\" pages=\"1\"/>\n"
    "  <pages><page id=\"0\" file=\"page.png\"/></pages>\n"
    "  <chars count=\"1\">\n    <char id=\"65\" width=\"4\" height=\"4\" xadvance=\"5\"/>\n"
    "  </chars>\n</font>\n";

const char kTooManyElements[] = "XML whose elements take more memory than 4 times its size";

struct Broken {
    const char* name;
    std::string bytes;
    // The console's reason, after "broken.fnt: "; null when the font loads after all.
    const char* reason;
};

std::vector<Broken> BrokenInputs() {
    const std::string font = kXmlFont;
    const std::string huge = "2147483647";
    std::vector<Broken> cases = {
        {"XmlCutShort", font.substr(0, font.find("<chars")),
         "not well-formed XML at line 6: start-end tags mismatch"},
        {"XmlCutInsideAnAttribute", font.substr(0, font.find("base=") + 7),
         "not well-formed XML at line 4: error parsing element attribute"},
        {"XmlTagsCrossed", "<font>\n<chars>\n</font>\n</chars>",
         "not well-formed XML at line 3: start-end tags mismatch"},
        {"XmlNotAFont", "<html><body/></html>",
         "XML without a <font> element: no BMFont descriptor"},
        {"XmlNothingButABom", "\xEF\xBB\xBF   <", "not well-formed XML at line 1"},
        // Counts as large as they go, and no entries: the tables are as large as the rest of
        // the file could fill, as in the text form.
        {"XmlHugeCounts",
         "<font><common pages=\"" + huge + "\"/><chars count=\"" + huge + "\"/><kernings count=\"" +
             huge + "\"/>" + Repeated("<!-- filler -->", 60000) + "</font>",
         nullptr},
        // Entities are not expanded beyond the five of XML: the bomb stays a short text.
        {"XmlEntityBomb",
         "<!DOCTYPE font [<!ENTITY a \"" + std::string(1000, 'a') + "\">" +
             Repeated("<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">", 100) +
             "]>\n<font><info face=\"&b;&b;&b;&b;\"/></font>",
         nullptr},
        {"XmlDoctypeWithoutEnd", "<!DOCTYPE font [" + Repeated("<!ELEMENT a (b)>", 50000),
         "not well-formed XML at line 1: error parsing document type declaration"},
        {"XmlNestedWithoutEnd", "<font>" + Repeated("<a>", 300000), kTooManyElements},
        {"XmlElementsAsShortAsTheyGo", "<font>" + Repeated("<a/>", 400000) + "</font>",
         kTooManyElements},
        {"XmlAttributesAsShortAsTheyGo", "<font><info" + Repeated(" a=''", 400000) + "/></font>",
         nullptr},
        {"XmlCharsWithoutAttributes",
         "<font><chars>" + Repeated("<char/>", 200000) + "</chars></font>", nullptr},
        {"Utf16UnpairedSurrogate",
         Utf16Le("<font>\n<info face=\"") + std::string("\x00\xD8", 2) +
             Utf16Le("\"/></font>").substr(2),
         "UTF-16 XML with an unpaired surrogate at line 2"},
        {"Utf16CutInsideACharacter", Utf16Le("<font></font>") + "x",
         "UTF-16 XML cut inside a character at line 1"},
        {"BinaryVersionFour", "BMF\x04" + Block(1, std::string(14, '\0') + '\0'),
         "binary BMFont of version 4: versions 1 to 3 are read"},
        {"BinaryCutInABlockHeader", BinaryStart() + "\x04\x10",
         "binary descriptor cut short in a block header at byte 48"},
        {"BinaryBlockClaimsTooMuch", BinaryStart() + "\x04" + Le32(40) + std::string(20, '\0'),
         "binary block 4 at byte 48 claims 40 bytes, 20 are left"},
        {"BinaryBlockClaimsFourGigabytes", BinaryStart() + "\x05" + Le32(0xFFFFFFFFu) + "abc",
         "binary block 5 at byte 48 claims 4294967295 bytes, 3 are left"},
        {"BinaryCharsNotWhole", BinaryStart() + Block(4, std::string(30, '\0')),
         "binary chars block at byte 48 holds 30 bytes, not entries of 20"},
        {"BinaryKerningsNotWhole", BinaryStart() + Block(5, std::string(15, '\0')),
         "binary kerning pairs block at byte 48 holds 15 bytes, not entries of 10"},
        {"BinaryInfoCutShort", "BMF\x03" + Block(1, std::string(8, '\0')),
         "binary info block at byte 4 is cut short"},
        {"BinaryFaceWithoutEnd", "BMF\x03" + Block(1, std::string(14, '\0') + "Face"),
         "binary info block at byte 4 is cut short"},
        {"BinaryCommonCutShort", "BMF\x03" + Block(2, std::string(10, '\0')),
         "binary common block at byte 4 is cut short"},
        {"BinaryPageNameWithoutEnd", BinaryStart() + Block(3, "page.png"),
         "binary pages block at byte 48 is cut short"},
        // The common block claims all the pages it can, chars fill most of the file, and then
        // a block lies: refused before any of it makes a table.
        {"BinaryCountsBeforeABlockThatLies",
         "BMF\x03" + Block(1, std::string(14, '\0') + "Face" + '\0') +
             Block(2, std::string("\x10\x00\x0c\x00\x00\x01\x00\x01\xff\xff\x00", 11)) +
             Block(4, std::string(20 * 8000, '\x01')) + "\x05" + Le32(1000) + "abc",
         "binary block 5 at byte 160049 claims 1000 bytes, 3 are left"},
        // Blocks of no known type, and empty ones, over and over: passed over.
        {"BinaryEmptyBlocks", BinaryStart() + Repeated(Block(9, "") + Block(4, ""), 100000),
         nullptr},
    };
    return cases;
}

void PrintTo(const Broken& broken, std::ostream* out) { *out << broken.name; }

class BrokenForms : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenForms, SayWhyKeepTheEarlierFontAndStayWithinMemory) {
    const Broken& broken = GetParam();
    ScratchDir scratch;
    testing_support::Page page(4, 4, 1);
    page.FillRect(0, 0, 4, 4, 255);
    testing_support::WritePng("page.png", page);
    WriteFile("good.fnt",
              "common lineHeight=23 pages=1\npage id=0 file=\"page.png\"\nchars count=1\n"
              "char id=65 width=4 height=4 xadvance=5\n");
    WriteFile("broken.fnt", broken.bytes);
    std::string error;
    std::unique_ptr<host::EngineSession> session =
        host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
    ASSERT_NE(session, nullptr) << error;
    host::StandInEngine& engine = session->engine();
    engine.SetBMFont("good.fnt", 1);
    ASSERT_NE(session->renderer(1), nullptr);
    engine.console.clear();

    engine.recording = false;
    const size_t before = hostile::HeapInUse();
    hostile::ResetHeapPeak();
    engine.SetBMFont("broken.fnt", 1);
    const size_t peak = hostile::HeapPeak() - before;

    if (broken.reason == nullptr) {
        EXPECT_EQ(engine.console, std::vector<std::string>{"Loading broken.fnt"});
    } else {
        ASSERT_EQ(engine.console.size(), 3u) << engine.console.back();
        EXPECT_EQ(engine.console[0], "Loading broken.fnt");
        EXPECT_EQ(engine.console[1].rfind(std::string("broken.fnt: ") + broken.reason, 0), 0u)
            << engine.console[1];
        EXPECT_EQ(engine.console[2], "Load Failedbroken.fnt");
        ASSERT_NE(session->renderer(1), nullptr);
        EXPECT_EQ(session->renderer(1)->GetTextHeight("A", 1), 23) << "the earlier font went";
    }
    if (hostile::HeapCounted()) {
        // What stays afterwards is the record and its indexes: the record's tables grow by
        // half, so while one grows it and its copy are held (the earlier font may also have
        // gone). The plug-in's own objects for a load take a few KiB.
        const size_t now = hostile::HeapInUse();
        const size_t kept = now > before ? now - before : 0;
        const size_t limit =
            4 * broken.bytes.size() + (size_t{64} << 10) + (size_t{8} << 10) + 3 * kept;
        std::printf("%s: %zu bytes, peak %zu bytes while loading, %zu kept\n", broken.name,
                    broken.bytes.size(), peak, kept);
        EXPECT_LE(peak, limit);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenForms, ::testing::ValuesIn(BrokenInputs()),
                         [](const ::testing::TestParamInfo<Broken>& test) {
                             return std::string(test.param.name);
                         });

}  // namespace
