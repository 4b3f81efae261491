// What the reader tells a watcher, and that being watched changes nothing it reads.
#include "descriptor/descriptor_observer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "descriptor/descriptor_dump.h"
#include "descriptor/descriptor_reader.h"

namespace fs = std::filesystem;
using descriptor_testing::Descriptor;
using descriptor_testing::Dump;

namespace {

// The word for kNone is empty, so a dash stands in and a logged line keeps its three columns, as
// in "6 - 6".
const char* KindName(DescriptorLineKind kind) {
    const char* word = descriptor_line_word(kind);
    return *word != '\0' ? word : "-";
}

// Without a default case a compiler can warn when a new table is missing here. The "?" is reached
// for a value outside the enumeration.
const char* TableName(DescriptorTable table) {
    switch (table) {
        case DescriptorTable::kPages:
            return "pages";
        case DescriptorTable::kChars:
            return "chars";
        case DescriptorTable::kKernings:
            return "kernings";
    }
    return "?";
}

const char* FateName(EntryFate fate) {
    switch (fate) {
        case EntryFate::kStored:
            return "stored";
        case EntryFate::kAddedPastCount:
            return "added";
        case EntryFate::kDropped:
            return "dropped";
    }
    return "?";
}

// Every event as one line of text.
class Log : public DescriptorObserver {
  public:
    // The events in the order they arrived; the tests read this after the reader has returned.
    std::vector<std::string> lines;

    // Logs the length instead of the text. The length includes the line end: "junk" with its CR
    // and LF counts as 6.
    void Piece(int lineNumber, std::string_view piece, DescriptorLineKind kind) override {
        lines.push_back(std::to_string(lineNumber) + " " + KindName(kind) + " " +
                        std::to_string(piece.size()));
    }
    // Copies the key and the value into a string, so the log keeps no view into the reader's
    // memory. A null field means the key is not one the line's kind knows; it is written as
    // "none", since a null pointer can't be appended to a string.
    void Attribute(const ObservedAttribute& a) override {
        std::string line = "  " + std::string(a.key) + "@" + std::to_string(a.keyStart) + "=[" +
                           std::string(a.value) + "]" + (a.valueCut ? "cut" : "") + " -> " +
                           (a.field != nullptr ? a.field : "none");
        // A known key can still have nowhere to go, as when its entry line was dropped.
        if (a.field != nullptr && !a.stored) line += " not stored";
        // The numbers are the values after storing: padding=1,2 logs all four slots, 1 2 0 0,
        // while a file name logs none.
        for (int i = 0; i < a.numberCount; ++i) line += " " + std::to_string(a.numbers[i]);
        lines.push_back(line);
    }
    void Table(DescriptorTable table, int32_t declared, int32_t size) override {
        lines.push_back(std::string("  table ") + TableName(table) + " " +
                        std::to_string(declared) + " -> " + std::to_string(size));
    }
    void Entry(DescriptorTable table, int32_t index, EntryFate fate) override {
        lines.push_back(std::string("  entry ") + TableName(table) + " " + std::to_string(index) +
                        " " + FateName(fate));
    }
};

// Feeds a string to the reader through its source callback, in place of a file.
struct StringSource {
    std::string bytes;
    size_t at = 0;
    static size_t Read(void* context, char* buffer, size_t length, bool* /*failed*/) {
        StringSource& self = *static_cast<StringSource*>(context);
        // The position advances by what was copied, so it can't pass the end and the subtraction
        // can't wrap. At the end the result is 0 bytes, with the failure flag left alone.
        const size_t n = std::min(length, self.bytes.size() - self.at);
        std::memcpy(buffer, self.bytes.data() + self.at, n);
        self.at += n;
        return n;
    }
};

Descriptor ReadWatched(const std::string& text, DescriptorObserver* observer) {
    // The source holds a pointer to this local, which works because the read is over before the
    // function returns.
    StringSource stream{text};
    // The last member is the length of the whole text, from which the reader can tell how many
    // bytes are still to come.
    const DescriptorSource source{&stream, StringSource::Read, int64_t(text.size())};
    return Descriptor(read_font_descriptor_observed(&source, observer));
}

// One string lets a failed comparison show the whole log as a line by line difference.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST(DescriptorObserver, HearsEveryPieceAttributeTableAndEntryInOrder) {
    // The kerning line comes before any kernings line, so it has no table to go into. The second
    // page line is one more than declared. The line with 1027 blanks fills one piece exactly, so
    // "chars" begins the next piece and is recognized.
    const std::string text =
        "info size=12 padding=1,2 face=\"A b\"\n"
        "kerning first=1\n"
        "common pages=1\n"
        "page id=0 file=\"p.png\"\n"
        "page id=1\n"
        "junk\r\n" +
        std::string(1027, ' ') + "chars count=99999\n" +  // two pieces of one line
        "char id=65 Id=3\n"
        "chars\n";
    Log log;
    Descriptor d = ReadWatched(text, &log);
    ASSERT_NE(d, nullptr);
    // The order is part of what is checked: a table is announced after its count line's
    // attributes, an entry before its own. Both pieces of the long line carry the number 7. The
    // last chars line has no count, so it starts from the 4 held so far and ends at 0, because no
    // bytes follow it.
    const std::string expected =
        "1 info 36\n"
        "  size@5=[12] -> size 12\n"
        "  padding@13=[1,2] -> padding 1 2 0 0\n"
        "  face@25=[\"A b\"] -> none\n"
        "2 kerning 16\n"
        "  entry kernings 0 dropped\n"
        "  first@8=[1] -> first not stored\n"
        "3 common 15\n"
        "  pages@7=[1] -> pages 1\n"
        "  table pages 1 -> 1\n"
        "4 page 23\n"
        "  entry pages 0 stored\n"
        "  id@5=[0] -> id 0\n"
        "  file@10=[\"p.png\"] -> file\n"
        "5 page 10\n"
        "  entry pages 1 added\n"
        "  id@5=[1] -> id 1\n"
        "6 - 6\n"
        "7 - 1027\n"
        "7 chars 18\n"
        "  count@6=[99999] -> charsCount 99999\n"
        "  table chars 99999 -> 4\n"  // what 22 bytes of lines could fill
        "8 char 16\n"
        "  entry chars 0 stored\n"
        "  id@5=[65] -> id 65\n"
        "  Id@11=[3] -> none\n"
        "9 chars 6\n"
        "  table chars 4 -> 0\n";
    EXPECT_EQ(Joined(log.lines), expected);
    // One page declared and one added.
    EXPECT_EQ(d->pages, 2);
    EXPECT_EQ(d->charsCount, 0);
}

TEST(DescriptorObserver, TellsAValueCutAt511Characters) {
    Log log;
    const std::string name(600, 'n');
    Descriptor d = ReadWatched("common pages=1\npage file=" + name + "\n", &log);
    ASSERT_NE(d, nullptr);
    // The file attribute is the last event, so back() below is the line to look at; this check
    // keeps it from being called on an empty log.
    ASSERT_GE(log.lines.size(), 3u);
    EXPECT_NE(log.lines.back().find("cut -> file"), std::string::npos) << log.lines.back();
    // The value is 600 characters long, so 89 of them are lost.
    EXPECT_EQ(std::strlen(d->pageTable[0].file), 511u);
}

// The watched read is the same reader: on every project font it gives the record the file
// reader gives.
TEST(DescriptorObserver, WatchingChangesNothingThatIsRead) {
    const fs::path seeds = fs::path(LETTERWICK_SOURCE_DIR) / "fuzz/corpus/descriptor_reader";
    int fonts = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(seeds)) {
        SCOPED_TRACE(file.path().filename().string());
        // Binary mode keeps CR and LF as they are, so the watched read gets the same bytes and the
        // same length as the file reader.
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        Descriptor fromFile(load_font_descriptor(file.path().c_str()));
        ASSERT_NE(fromFile, nullptr);
        Log log;
        Descriptor watched = ReadWatched(whole.str(), &log);
        ASSERT_NE(watched, nullptr);
        EXPECT_EQ(Dump(*watched), Dump(*fromFile));
        ++fonts;
    }
    // Without this floor an empty folder would let the loop run zero times and the test pass.
    EXPECT_GE(fonts, 30);
}

TEST(DescriptorObserver, KnowsTheReadersWordsAndKeys) {
    EXPECT_STREQ(descriptor_line_word(DescriptorLineKind::kKernings), "kernings");
    EXPECT_STREQ(descriptor_line_word(DescriptorLineKind::kNone), "");
    // A kind is chosen by how the line begins, so trailing letters don't matter, and the longer
    // word "chars" wins over "char".
    EXPECT_EQ(descriptor_line_kind("charsfoo"), DescriptorLineKind::kChars);
    EXPECT_EQ(descriptor_line_kind("chaR"), DescriptorLineKind::kNone);
    EXPECT_EQ(descriptor_line_kind(nullptr), DescriptorLineKind::kNone);
    std::string keys;
    // The list of keys ends with a null pointer, which also ends the loop.
    for (size_t i = 0; const char* key = descriptor_key(DescriptorLineKind::kKerning, i); ++i) {
        keys += std::string(key) + " ";
    }
    EXPECT_EQ(keys, "first second amount ");
    EXPECT_EQ(descriptor_key(DescriptorLineKind::kNone, 0), nullptr);
}

}  // namespace
