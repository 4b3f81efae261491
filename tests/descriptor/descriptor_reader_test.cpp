/*
 * Checks how descriptor text becomes a FontDescriptor: what counts as a line, a key and a value,
 * how entries find their slots, and how counts are limited. Texts go through a scratch file and
 * the public loader, and the result is compared field by field or as a whole through Dump. Two
 * tests also build the same record by hand, with begin_descriptor_parse, one parse_descriptor_line
 * for each line and finish_descriptor_parse, and require both ways to agree. A ScratchDir has to
 * exist before WriteFile is called, because the relative names lead into its folder.
 */
#include "descriptor/descriptor_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "descriptor/descriptor_dump.h"
#include "support/scratch.h"

using descriptor_testing::Descriptor;
using descriptor_testing::Dump;
using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace {

// Returns the record after the scratch object is gone, so the tests work with what the loader
// stored and not with the file. The result is null when the load fails, which callers check before
// they use it.
Descriptor Read(const std::string& text) {
    ScratchDir scratch;
    WriteFile("font.fnt", text);
    return Descriptor(load_font_descriptor((scratch.path() / "font.fnt").c_str()));
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // Continues after the inserted text. Turning LF into CR LF inserts another LF, and searching
    // from the same place would find it again without end. The text to look for must not be empty.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The runs of blanks in the first char line and the blank at its end are deliberate input: blanks
// between attributes must not matter. Several tests' expectations depend on these values, so a
// change here has to be followed there.
const std::string kStandard =
    "info face=\"Droid Sans\" size=17 bold=0 italic=1 charset=\"\" unicode=1 stretchH=100 "
    "smooth=1 aa=2 padding=1,2,3,4 spacing=5,6 outline=1\n"
    "common lineHeight=20 base=16 scaleW=256 scaleH=128 pages=2 packed=0 alphaChnl=1 "
    "redChnl=2 greenChnl=3 blueChnl=4\n"
    "page id=0 file=\"a.png\"\n"
    "page id=1 file=\"b c.png\"\n"
    "chars count=2\n"
    "char id=65   x=1     y=2     width=3     height=4     xoffset=-1    yoffset=5     "
    "xadvance=6     page=1  chnl=15 \n"
    "char id=66 x=7 y=8 width=9 height=10 xoffset=11 yoffset=-12 xadvance=13 page=0 chnl=0\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

TEST(DescriptorReader, ReadsEveryFieldOfAStandardDescriptor) {
    Descriptor d = Read(kStandard);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->size, 17);
    EXPECT_EQ(d->italic, 1);
    EXPECT_EQ(d->unicode, 1);
    EXPECT_EQ(d->stretchH, 100);
    EXPECT_EQ(d->aa, 2);
    EXPECT_EQ(d->outline, 1);
    EXPECT_EQ(d->padding[3], 4);
    EXPECT_EQ(d->spacing[1], 6);
    EXPECT_EQ(d->lineHeight, 20);
    EXPECT_EQ(d->base, 16);
    EXPECT_EQ(d->scaleH, 128);
    EXPECT_EQ(d->blueChnl, 4);
    // The counts are asserted, not just expected, so a wrong one ends the test before the tables
    // are indexed.
    ASSERT_EQ(d->pages, 2);
    EXPECT_STREQ(d->pageTable[0].file, "\"a.png\"");  // quotes belong to the value
    EXPECT_EQ(d->pageTable[1].id, 1);
    EXPECT_STREQ(d->pageTable[1].file, "\"b c.png\"");
    ASSERT_EQ(d->charsCount, 2);
    const CharEntry& a = d->charTable[0];
    EXPECT_EQ(a.id, 65);
    EXPECT_EQ(a.xoffset, -1);
    EXPECT_EQ(a.xadvance, 6);
    EXPECT_EQ(a.page, 1);
    EXPECT_EQ(a.chnl, 15);
    EXPECT_EQ(d->charTable[1].yoffset, -12);
    ASSERT_EQ(d->kerningsCount, 1);
    EXPECT_EQ(d->kerningTable[0].second, 66);
    EXPECT_EQ(d->kerningTable[0].amount, -2);
}

TEST(DescriptorReader, LineEndsDoNotChangeWhatIsRead) {
    // The temporary record lives until the end of this statement, and Dump returns a string of its
    // own, so nothing dangles.
    const std::string expected = Dump(*Read(kStandard));
    const std::string crlf = Replace(kStandard, "\n", "\r\n");
    const std::string variants[] = {
        crlf,
        kStandard.substr(0, kStandard.size() - 1),  // no line end at the end of the file
        crlf.substr(0, crlf.size() - 2),
        kStandard + "\n",  // ends in an empty line
        crlf + "\r\n",
    };
    for (const std::string& text : variants) {
        Descriptor d = Read(text);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Dump(*d), expected) << text;
    }
}

// Such a line must not use up an entry index either: if it did, id 66 would land in a later slot
// than 1 and the dump would differ. A count line that is indented or in capitals must not make a
// new table.
TEST(DescriptorReader, LinesOfNoKindBetweenCharLinesChangeNothing) {
    const std::string head = "chars count=2\nchar id=65 x=1\n";
    const std::string tail = "char id=66 x=2\n";
    const std::string expected = Dump(*Read(head + tail));
    const char* fillers[] = {
        "\n",
        "\r\n",
        " char id=99 x=9\n",
        "        chars count=9\n",
        "\tchar id=99\n",
        "Char id=99\n",
        "CHARS count=9\n",
        "glyph id=99\n",
        "=char id=99\n",
    };
    for (const char* filler : fillers) {
        Descriptor d = Read(head + filler + tail);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Dump(*d), expected) << '[' << filler << ']';
    }
}

// One text and the single number it should give. The accessor is a plain function pointer, so the
// cases can stay a simple array.
struct FieldCase {
    const char* text;
    int32_t (*field)(const FontDescriptor&);
    int32_t expected;
};

int32_t Size(const FontDescriptor& d) { return d.size; }
int32_t Bold(const FontDescriptor& d) { return d.bold; }
int32_t LineHeight(const FontDescriptor& d) { return d.lineHeight; }
// This and the accessors below read entry 0 unchecked, so their cases have to declare a table with
// "chars count=1" first.
int32_t FirstId(const FontDescriptor& d) { return d.charTable[0].id; }
int32_t FirstX(const FontDescriptor& d) { return d.charTable[0].x; }
int32_t FirstXAdvance(const FontDescriptor& d) { return d.charTable[0].xadvance; }
int32_t FirstYOffset(const FontDescriptor& d) { return d.charTable[0].yoffset; }

TEST(DescriptorReader, ReadsAttributesByTheirRules) {
    // Each "=" ends a key, which reaches back to the nearest blank. In "x=size=5" the second key
    // is therefore "x=size" and matches nothing, while in "size=5=6" the first "=" has already
    // stored 5 and the second has the unknown key "size=5". The byte 0xA0 is a blank, 0x20, with
    // its top bit set, so a comparison that ignored that bit would take it for one. Numbers beyond
    // 32 bits stop at the nearest limit instead of wrapping.
    const FieldCase cases[] = {
        // Quotes: blanks and "=" inside them do not end the value or hide the keys after it.
        {"info face=\"Droid Sans\" size=17 bold=1", Size, 17},
        {"info face=\"Droid Sans\" size=17 bold=1", Bold, 1},
        {"info face=\"a=b c\" size=17", Size, 17},
        // Every "=" starts an attribute, also one inside a quoted value.
        {"info size=17 face=\"x size=5\"", Size, 5},
        {"info x=size=5", Size, 0},  // the key runs back past the earlier "="
        {"info size=5=6", Size, 5},
        // Every value starts outside quotes, even after one that never closed.
        {"info face=\"open size=3", Size, 3},
        // A key matches only as a whole and in its own letter case.
        {"info siz=5", Size, 0},
        {"info sizes=5", Size, 0},
        {"info Size=5", Size, 0},
        {"info size =5", Size, 0},             // the key is empty
        {"infosize=5", Size, 0},               // runs from the line's first character
        {"info\tsize=5", Size, 0},             // a tab is not a blank
        {"info lineHeight=5", LineHeight, 0},  // a key of another kind
        {"info size=1 size=2", Size, 2},
        // Keys of every length: the blank before a key is found however far back it lies.
        {"common lineHeight=7", LineHeight, 7},
        {"info bold=1 \xA0size=5", Size, 0},  // only the blank itself starts a key
        {"info zzzzzzzzzzzzsize=5", Size, 0},
        {"info zzzzzzzzzzzz size=5", Size, 5},
        {"info face=\"a b\"zzzzzzzzsize=5", Size, 0},
        {"chars count=1\nchar id=65 xadvance=6", FirstXAdvance, 6},
        {"chars count=1\nchar id=65 yoffset=6", FirstYOffset, 6},
        {"chars count=1\nchar id=65 xadvance=6 yoffset=7", FirstYOffset, 7},
        // Numbers.
        {"info size= 12", Size, 0},  // a blank right after "=" gives an empty value
        {"info size=\"12\"", Size, 0},
        {"info size=12px", Size, 12},
        {"info size=\t12", Size, 12},
        {"info size=+12", Size, 12},
        {"info size=-12", Size, -12},
        {"info size=--12", Size, 0},
        {"info size=2147483647", Size, INT32_MAX},
        {"info size=2147483648", Size, INT32_MAX},
        {"info size=99999999999999999999999", Size, INT32_MAX},
        {"info size=-2147483648", Size, INT32_MIN},
        {"info size=-2147483649", Size, INT32_MIN},
        // A char line's attributes in another order.
        {"chars count=1\nchar chnl=15 x=3 page=0 id=65 xadvance=6", FirstId, 65},
        {"chars count=1\nchar chnl=15 x=3 page=0 id=65 xadvance=6", FirstX, 3},
    };
    for (const FieldCase& c : cases) {
        Descriptor d = Read(c.text);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(c.field(*d), c.expected) << c.text;
    }
}

TEST(DescriptorReader, NulInALineHidesTheRestOfThatLineOnly) {
    const char text[] = "chars count=2\nchar id=1\0 x=5\nchar id=2 x=6\n";
    // The length is given explicitly, since building the string from the pointer alone would stop
    // at the embedded NUL. The 1 taken off is the literal's own terminator.
    Descriptor d = Read(std::string(text, sizeof text - 1));
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->charsCount, 2);
    EXPECT_EQ(d->charTable[0].id, 1);
    EXPECT_EQ(d->charTable[0].x, 0);
    EXPECT_EQ(d->charTable[1].x, 6);
}

TEST(DescriptorReader, ReadsPaddingAndSpacingAsCommaLists) {
    struct ListCase {
        const char* line;
        int32_t padding[4];
        int32_t spacing[2];
    };
    // Empty items take no slot, so "1,,2" fills the first two. An item that is not a number does
    // take one, as 0: "x,-3" gives 0 and -3. Items past the last slot are dropped, and a second
    // list overwrites just the slots it reaches, so 5 over 1,2,3,4 leaves 5,2,3,4.
    const ListCase cases[] = {
        {"info padding=1,2", {1, 2, 0, 0}, {0, 0}},
        {"info padding=1,,2", {1, 2, 0, 0}, {0, 0}},
        {"info padding=,1,2,3,4,5, spacing=7,8,9", {1, 2, 3, 4}, {7, 8}},
        {"info padding=8, 9", {8, 0, 0, 0}, {0, 0}},  // the blank ends the value
        {"info padding=1,2,3,4 padding=5", {5, 2, 3, 4}, {0, 0}},
        {"info padding= spacing=x,-3", {0, 0, 0, 0}, {0, -3}},
    };
    for (const ListCase& c : cases) {
        Descriptor d = Read(c.line);
        ASSERT_NE(d, nullptr);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d->padding[i], c.padding[i]) << c.line << i;
        for (int i = 0; i < 2; ++i) EXPECT_EQ(d->spacing[i], c.spacing[i]) << c.line << i;
        EXPECT_EQ(d->outline, 0) << c.line;  // nothing spills past the slots
    }
}

TEST(DescriptorReader, KeepsPageFileNamesAsWritten) {
    // Longer than the 511 characters a value can keep, so the stored name is the first 511 of
    // these.
    const std::string longName(600, 'n');
    Descriptor d = Read(
        "common pages=5\n"
        "page id=0 file=\"my page.png\"\n"
        "page id=1\n"
        "page id=2 file=plain.png\n"
        "page id=3 file=\n"
        "page id=4 file=\"first\" file=" +
        longName + "\n");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->pages, 5);
    EXPECT_STREQ(d->pageTable[0].file, "\"my page.png\"");
    EXPECT_EQ(d->pageTable[1].file, nullptr);
    EXPECT_EQ(d->pageTable[1].id, 1);
    EXPECT_STREQ(d->pageTable[2].file, "plain.png");
    ASSERT_NE(d->pageTable[3].file, nullptr);  // empty, which is not missing
    EXPECT_STREQ(d->pageTable[3].file, "");
    EXPECT_EQ(d->pageTable[4].file, longName.substr(0, 511));  // a later value replaces one
}

// "chars" and "kernings" are count lines, although they begin with the words for entry lines.
// "page" has no such longer form, because its count is on the common line.
TEST(DescriptorReader, TellsCountLinesFromEntryLines) {
    Descriptor d = Read(
        "common pages=1\n"
        "pages id=7\n"  // "page" and whatever follows is a page line
        "chars count=3\n"
        "char id=1\n"
        "kernings count=2\n"
        "kerning first=1 second=2 amount=3\n");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->pageTable[0].id, 7);
    EXPECT_EQ(d->charsCount, 3);
    EXPECT_EQ(d->charTable[0].id, 1);
    EXPECT_EQ(d->kerningsCount, 2);
    EXPECT_EQ(d->kerningTable[0].amount, 3);
    // The second declared kerning has no line of its own, so it stays cleared.
    EXPECT_EQ(d->kerningTable[1].first, 0);
}

// The index runs on from one kind of entry to the next until a count line starts it at 0 again.
// The two char lines take 0 and 1, so the page line goes to slot 2 and leaves the first two pages
// empty.
TEST(DescriptorReader, OneIndexServesAllThreeTables) {
    Descriptor d = Read(
        "common pages=3\n"
        "chars count=2\n"
        "char id=1\n"
        "char id=2\n"
        "page id=9 file=\"late.png\"\n"
        "kerning first=1 second=2 amount=3\n");  // before its count line: dropped
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->pages, 3);
    EXPECT_EQ(d->pageTable[0].file, nullptr);
    EXPECT_EQ(d->pageTable[2].id, 9);
    EXPECT_STREQ(d->pageTable[2].file, "\"late.png\"");
    EXPECT_EQ(d->kerningTable, nullptr);
    EXPECT_EQ(d->kerningsCount, 0);
}

// A count line also sets the entry index back to 0, which is why ids 5 and 3 land in slot 0. The
// second chars line keeps the count of 2 because enough bytes follow it; with less text after it
// the new table would be smaller.
TEST(DescriptorReader, CountLinesMakeTheirTablesAnew) {
    Descriptor d = Read(
        "common pages=2\n"
        "page id=0 file=\"a.png\"\n"
        "page id=1 file=\"b.png\"\n"
        "common pages=1\n"  // the old table and its names are released
        "page id=5 file=\"c.png\"\n"
        "chars count=2\n"
        "char id=1\n"
        "char id=2\n"
        "chars\n"  // without a count: a new table of the count held so far
        "char id=3\n");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->pages, 1);
    EXPECT_STREQ(d->pageTable[0].file, "\"c.png\"");
    ASSERT_EQ(d->charsCount, 2);
    EXPECT_EQ(d->charTable[0].id, 3);
    EXPECT_EQ(d->charTable[1].id, 0);
}

// An empty table is still a non-null pointer, so code that uses the record has to look at the
// count as well as the pointer.
TEST(DescriptorReader, ACommonLineWithoutPagesStillMakesATable) {
    Descriptor none = Read("info size=1\n");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->pageTable, nullptr);

    Descriptor empty = Read("common lineHeight=9\n");
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->pageTable, nullptr);
    EXPECT_EQ(empty->pages, 0);
    EXPECT_EQ(empty->lineHeight, 9);
}

TEST(DescriptorReader, EntryLinesPastTheCountExtendTheTable) {
    struct GrowCase {
        const char* text;
        int32_t charsCount;
        int32_t firstId;
        int32_t lastId;  // of the char at charsCount - 1
    };
    // In the last case the three page lines use indexes 0 to 2 without being stored, as no common
    // line has made a page table. The char line then gets index 3, so the table grows from 2 to 4
    // and the skipped entries read as 0. A negative count acts like 0.
    const GrowCase cases[] = {
        {"chars count=1\nchar id=1\nchar id=2\nchar id=32\n", 3, 1, 32},
        {"chars count=0\nchar id=1\nchar id=32", 2, 1, 32},
        {"chars count=-1\nchar id=32\n", 1, 32, 32},
        {"chars count=2\npage\npage\npage\nchar id=32\n", 4, 0, 32},  // cleared between
    };
    for (const GrowCase& c : cases) {
        Descriptor d = Read(c.text);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->charsCount, c.charsCount) << c.text;
        EXPECT_EQ(d->charTable[c.charsCount - 1].id, c.lastId) << c.text;
        EXPECT_EQ(d->charTable[0].id, c.firstId) << c.text;
    }

    // The 1000 kerning lines against a count of 1 make the table grow far past its declared size,
    // and the loop below checks that earlier entries survive it. The page line then gets index
    // 1000, which takes the page table from 0 to 1001 entries.
    std::string text = "common pages=0\nkernings count=1\n";
    for (int i = 0; i < 1000; ++i) {
        text += "kerning first=" + std::to_string(i) + " second=2 amount=3\n";
    }
    text += "page id=4 file=\"p.png\"\n";
    Descriptor d = Read(text);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->kerningsCount, 1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(d->kerningTable[i].first, i);
    ASSERT_EQ(d->pages, 1001);
    EXPECT_EQ(d->pageTable[999].file, nullptr);
    EXPECT_STREQ(d->pageTable[1000].file, "\"p.png\"");
}

// A count is a claim by the file, so it must not decide alone how much memory is taken.
TEST(DescriptorReader, BoundsCountsByWhatTheFileCanHold) {
    const char* texts[] = {
        "chars count=2000000000",
        "chars count=2147483647\nchar id=5\n",
        "common pages=2000000000\nkernings count=99999999999\nchars count=2000000000\n",
    };
    for (const char* text : texts) {
        Descriptor d = Read(text);
        ASSERT_NE(d, nullptr);
        // The shortest entry lines begin with a four-letter word, "char" or "page", so a text
        // can't hold more entries than a quarter of its length. The first text has 22 characters,
        // which allows at most 5.
        const int32_t bound = int32_t(strlen(text) / 4);
        EXPECT_LE(d->charsCount, bound) << text;
        EXPECT_LE(d->pages, bound) << text;
        EXPECT_LE(d->kerningsCount, bound) << text;
        EXPECT_NE(d->charTable, nullptr);
        // Reads each entry the count promises, so the table must really be that long, and cleared.
        for (int32_t i = 0; i < d->charsCount; ++i) EXPECT_EQ(d->charTable[i].x, 0);
    }
    Descriptor d = Read(texts[1]);
    ASSERT_GE(d->charsCount, 1);
    EXPECT_EQ(d->charTable[0].id, 5);
}

// fgets into a 1028-byte buffer: a line longer than 1027 characters comes in pieces, and
// each piece is read as a line of its own.
TEST(DescriptorReader, ReadsLongLinesIn1027CharacterPieces) {
    // Pads with blanks up to the length. A text longer than that would be cut, so the length has
    // to be at least the text's own.
    auto padded = [](std::string text, size_t length) {
        text.resize(length, ' ');
        return text;
    };
    // Fills the first piece to its last character, so the next text starts a new piece without any
    // line end between them.
    std::string line = padded("chars count=1", 1027);
    line += padded("char id=77 xadvance=9", 1027);  // a piece that begins with "char"
    // Two full pieces are 2054 characters, so this one is 946 long, and the LF after it ends the
    // piece early.
    line += padded("char id=78", 3000 - line.size());
    line += "\n";
    // The piece ends after "size=1": the "2" begins the next piece, which has no kind.
    line += padded("info", 1027 - 6) + "size=12 bold=1\n";
    line += padded("char id=79", 1026) + "\n";  // 1027 with its LF: one line
    line += padded("char id=80", 1027) + "\n";  // the LF alone is the next piece
    line += "char id=81\n";

    Descriptor d = Read(line);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->size, 1);
    EXPECT_EQ(d->bold, 0);
    // One char was declared and the other four were added. The info line and the lone LF among
    // them used no index.
    ASSERT_EQ(d->charsCount, 5);
    const int32_t ids[] = {77, 78, 79, 80, 81};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d->charTable[i].id, ids[i]);
    EXPECT_EQ(d->charTable[0].xadvance, 9);
}

// The reader reads the file in large blocks and cuts the lines itself; here fgets into a
// 1028-byte buffer is the judge, over lines of every length that cross many block ends.
TEST(DescriptorReader, CutsLinesExactlyAsFgetsDoes) {
    // The fixed seed makes a build produce the same text on each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    auto pick = [&random](size_t n) { return size_t(random() % n); };
    const char* starts[] = {"char id=",        "page id=",      "kerning first=", "chars count=",
                            "kernings count=", "common pages=", "info size=",     "x="};
    // All three tables exist from the start, so entry lines are stored from the beginning and
    // there is something to compare.
    std::string text = "common pages=1\nchars count=1\nkernings count=1\n";
    while (text.size() < 300 * 1024) {
        text += starts[pick(8)] + std::to_string(pick(100000));
        // About a quarter of the lines may grow by up to 2999 characters, enough for several
        // pieces; the others stay short.
        const size_t end = text.size() + (pick(4) == 0 ? pick(3000) : pick(80));
        // The NUL needs the sized constructor, as the literal "\0" would give an empty string. The
        // entry words are there so that a cut can fall right before one and turn the rest into a
        // line with a kind.
        const std::string pieces[] = {
            " x=5",    " id=7", " count=3",           " file=\"a b\"", "\"",   " ",
            "=",       "\r",    std::string(1, '\0'), "char id=9",     "page", "kerning first=2",
            " size=4", "12"};
        while (text.size() < end) text += pieces[pick(14)];
        // About one line in fifty gets no line end, so the next start word ends up in the middle
        // of a line.
        if (pick(50) != 0) text += '\n';
    }

    ScratchDir scratch;
    WriteFile("font.fnt", text);
    // The relative name works because the scratch folder above is still in place.
    Descriptor read(load_font_descriptor("font.fnt"));
    ASSERT_NE(read, nullptr);

    DescriptorParse* parse = begin_descriptor_parse(int64_t(text.size()));
    ASSERT_NE(parse, nullptr);
    FILE* file = fopen("font.fnt", "rb");
    ASSERT_NE(file, nullptr);
    char line[1028];
    while (fgets(line, sizeof line, file) != nullptr) {
        // After fgets the file position is just past the line, so the difference is the number of
        // bytes still to come. For a count line that number limits the table, so it has to match
        // what the file reader works out for itself.
        parse_descriptor_line(parse, line, int64_t(text.size()) - ftell(file));
    }
    fclose(file);
    Descriptor judged(finish_descriptor_parse(parse));
    ASSERT_NE(judged, nullptr);
    const std::string expected = Dump(*judged);
    // Two nearly empty records would also be equal, so this makes sure there is enough in them.
    EXPECT_GT(std::count(expected.begin(), expected.end(), '\n'), 50);  // entries to compare
    EXPECT_EQ(Dump(*read), expected);
}

TEST(DescriptorReader, ACarriageReturnAloneEndsTheTextButNotTheLine) {
    Descriptor d = Read("chars count=2\nchar id=1\rchar id=2\nchar id=3\n");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->charTable[0].id, 1);
    // The second char was part of the first one's line, so it took no index and id 3 follows
    // directly.
    EXPECT_EQ(d->charTable[1].id, 3);
}

// The text of a line ends at its first CR or NUL wherever that falls in the line, and
// wherever the line starts in the reader's buffer: the file reads as its lines fed by hand,
// where the line is a C string that ends at the NUL and is cut at the CR.
TEST(DescriptorReader, ACarriageReturnOrNulEndsTheTextAtAnyPlace) {
    const std::string line =
        "char id=65   x=1     y=2     width=3     height=4     xoffset=-1    yoffset=5     "
        "xadvance=6     page=1  chnl=15";
    // Extra blanks in the info line move the start of the char line through 16 neighbouring
    // positions in the file.
    for (size_t shift = 0; shift < 16; ++shift) {
        const std::string info = "info size=1" + std::string(shift, ' ') + "\n";
        const std::string count = "chars count=1\n";
        // The last value puts the character right before the LF, after the whole text.
        for (size_t cut = 0; cut <= line.size(); ++cut) {
            for (const char end : {'\r', '\0'}) {
                std::string cutLine = line + "\n";
                // Inserted, not overwritten, so the attributes behind it are still in the file and
                // would show in the dump if they were read.
                cutLine.insert(cut, 1, end);
                DescriptorParse* parse = begin_descriptor_parse(0);
                ASSERT_NE(parse, nullptr);
                for (const std::string& fed : {info, count, cutLine}) {
                    // Passing c_str() ends the fed line at an inserted NUL, which is the rule the
                    // file reader has to reproduce. The 1000 bytes said to follow keep the count
                    // of 1 from being reduced.
                    parse_descriptor_line(parse, fed.c_str(), 1000);
                }
                Descriptor byHand(finish_descriptor_parse(parse));
                Descriptor d = Read(info + count + cutLine);
                ASSERT_NE(d, nullptr);
                ASSERT_NE(byHand, nullptr);
                EXPECT_EQ(Dump(*d), Dump(*byHand)) << "shift " << shift << " cut " << cut;
            }
        }
    }
}

// Asks for nothing more than a record: odd input is not a failure. The texts put very many "=" and
// quotes on one line, entries before their count lines, NULs at a line's start, and entry words
// with nothing after them.
TEST(DescriptorReader, SurvivesHostileLines) {
    const std::string equals(3000, '='), quotes(3000, '"');
    const char nuls[] = "\0\0\0char\0=\0";
    const std::string texts[] = {
        "info " + equals,
        "char" + equals + "\nchars count=1\nchar " + quotes + "id=1",
        "info face=" + quotes + " size=" + equals,
        "page file=" + std::string(2000, 'x') + "\ncommon\npage file=a file=b file=c",
        std::string(nuls, sizeof nuls - 1) + "\n\n\r\r\n= = \" =",
        "kernings count=1\nkerning",
        "char",
    };
    // The temporary is released at the end of each pass, so freeing these records is exercised as
    // well.
    for (const std::string& text : texts) EXPECT_NE(Read(text), nullptr);
}

TEST(DescriptorReader, AnEmptyFileGivesAClearedRecord) {
    Descriptor d = Read("");
    ASSERT_NE(d, nullptr);
    FontDescriptor cleared;
    // All bytes zero gives null tables and zero counts, which Dump writes without reading any
    // entry.
    memset(&cleared, 0, sizeof cleared);
    EXPECT_EQ(Dump(*d), Dump(cleared));
}

TEST(DescriptorReader, FailsOnlyWhenTheFileCannotBeOpened) {
    ScratchDir scratch;
    EXPECT_EQ(load_font_descriptor((scratch.path() / "missing.fnt").c_str()), nullptr);
    EXPECT_EQ(load_font_descriptor(""), nullptr);
    EXPECT_EQ(load_font_descriptor(nullptr), nullptr);
    // fopen opens a folder on Linux; it still is no font.
    EXPECT_EQ(load_font_descriptor(scratch.path().c_str()), nullptr);
    EXPECT_EQ(load_font_descriptor("."), nullptr);
    // Null is accepted and does nothing; returning from the call is the whole check.
    free_font_descriptor(nullptr);
}

TEST(DescriptorReader, MatchAttributeComparesWholeKeys) {
    // Offsets into the text: the key starts at 5, its "=" is at 9, and the value "17" fills 10 and
    // 11. The end pointer at 12 is one past the value.
    const char* line = "info size=17 x";
    const char* keyStart = line + 5;
    const char* equals = line + 9;
    const char* valueEnd = line + 12;
    struct MatchCase {
        const char* name;
        bool matches;
    };
    const MatchCase cases[] = {
        {"size", true}, {"siz", false}, {"sizes", false}, {"Size", false}, {"", false}};
    for (const MatchCase& c : cases) {
        // The starting text shows that a failed match leaves the buffer as it was.
        char buffer[512] = "untouched";
        EXPECT_EQ(match_attribute(c.name, line, keyStart, equals, valueEnd, buffer), c.matches)
            << c.name;
        EXPECT_STREQ(buffer, c.matches ? "17" : "untouched") << c.name;
    }
    char buffer[512] = "untouched";
    EXPECT_FALSE(match_attribute("size", line, equals, equals, valueEnd, buffer));  // empty key
    // An end right after the "=" means an empty value. That is still a match, and it overwrites
    // the buffer with an empty string.
    EXPECT_TRUE(match_attribute("size", line, keyStart, equals, equals + 1, buffer));
    EXPECT_STREQ(buffer, "");

    // Of the 700 characters 511 fit, and with the terminator they fill the 512-byte buffer
    // exactly. No size is passed, so callers have to provide a buffer that large.
    const std::string longLine = "page file=" + std::string(700, 'v');
    const char* start = longLine.c_str();
    ASSERT_TRUE(
        match_attribute("file", start, start + 5, start + 9, start + longLine.size(), buffer));
    EXPECT_EQ(std::string(buffer), std::string(511, 'v'));
}

// Lines fed one by one, as the reader feeds them; counts are bounded by the bytes still to come.
TEST(DescriptorReader, ParsesLinesFedByHand) {
    // Starting with a size of 0 does not hold back the counts: "chars count=2" below is kept
    // because its own line says that 1000 bytes follow.
    DescriptorParse* parse = begin_descriptor_parse(0);
    ASSERT_NE(parse, nullptr);
    parse_descriptor_line(parse, "chars count=2\n", 1000);
    parse_descriptor_line(parse, "char id=65 x=1\r\n", 1000);
    parse_descriptor_line(parse, "char id=66 x=2", 1000);
    // A null line or a null parse is ignored and leaves the entries read so far unchanged.
    parse_descriptor_line(parse, nullptr, 1000);
    parse_descriptor_line(nullptr, "info size=1", 1000);
    // Nothing more to come: no entries can be waited for.
    parse_descriptor_line(parse, "kernings count=50", 0);
    // Finishing hands the record over to the caller, so this parse is not released separately.
    Descriptor d(finish_descriptor_parse(parse));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->charsCount, 2);
    EXPECT_EQ(d->charTable[1].id, 66);
    EXPECT_EQ(d->kerningsCount, 0);
    // A count reduced to 0 still makes a table, as a common line without pages does.
    EXPECT_NE(d->kerningTable, nullptr);

    // A parse given up before finishing goes back through this call instead, and null is accepted
    // here too.
    release_descriptor_parse(begin_descriptor_parse(0));  // never finished
    release_descriptor_parse(nullptr);
    EXPECT_EQ(finish_descriptor_parse(nullptr), nullptr);
}

}  // namespace
