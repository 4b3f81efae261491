// A descriptor read from a source is the record its file gives, byte for byte: every font of the
// corpus, the samples and the fuzz seeds is read both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "descriptor/descriptor_dump.h"
#include "descriptor/descriptor_reader.h"
#include "support/corpus.h"
#include "support/same_record.h"

namespace fs = std::filesystem;
using descriptor_testing::Descriptor;

namespace {

// Bytes in memory as a source. `failAt` ends the bytes there in a read error.
struct Memory {
    std::string bytes;
    size_t position = 0;
    size_t failAt = SIZE_MAX;
    size_t extraClaimed = 0;  // added to every answer: a source that says it gave more

    static size_t Read(void* context, char* buffer, size_t length, bool* failed) {
        Memory* memory = static_cast<Memory*>(context);
        const size_t end = std::min(memory->bytes.size(), memory->failAt);
        const size_t got = std::min(length, end - memory->position);
        std::memcpy(buffer, memory->bytes.data() + memory->position, got);
        memory->position += got;
        if (got < length && memory->position == memory->failAt) *failed = true;
        return got + memory->extraClaimed;
    }
};

Descriptor ReadMemory(Memory* memory, int64_t size) {
    const DescriptorSource source{memory, Memory::Read, size};
    return Descriptor(read_font_descriptor(&source));
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    return whole.str();
}

std::vector<fs::path> FontsIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".fnt" || extension == ".txt")) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(DescriptorSource, EveryFontReadsAsItsFileReads) {
    std::vector<fs::path> fonts = FontsIn(fs::path(LETTERWICK_SOURCE_DIR) / "fuzz/corpus");
    const std::vector<fs::path> samples = FontsIn(fs::path(LETTERWICK_SOURCE_DIR) / "samples");
    fonts.insert(fonts.end(), samples.begin(), samples.end());
    for (const testing_support::CorpusFont& font : testing_support::CorpusFonts()) {
        fonts.push_back(font.descriptor);
    }
    ASSERT_GE(fonts.size(), 30u);
    for (const fs::path& path : fonts) {
        SCOPED_TRACE(path.string());
        Descriptor fromFile(load_font_descriptor(path.c_str()));
        ASSERT_NE(fromFile, nullptr);
        Memory memory{Contents(path)};
        Descriptor fromSource = ReadMemory(&memory, int64_t(memory.bytes.size()));
        ASSERT_NE(fromSource, nullptr);
        testing_support::ExpectSameRecord(*fromFile, *fromSource);
    }
}

// As fgets fails on a line that a read error cuts short, that line is not read; the same
// bytes ending without an error make a line of their own.
TEST(DescriptorSource, ALineCutByAReadErrorIsNotRead) {
    const std::string bytes = "info size=3\ncommon lineHeight=9";
    Memory failing{bytes};
    failing.failAt = bytes.size();
    Descriptor cut = ReadMemory(&failing, int64_t(bytes.size()));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->size, 3);
    EXPECT_EQ(cut->lineHeight, 0);

    Memory ending{bytes};
    Descriptor whole = ReadMemory(&ending, int64_t(bytes.size()));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->lineHeight, 9);
}

// The size bounds the tables only; a size too small, or none, reads every entry line all the
// same.
TEST(DescriptorSource, ASizeTooSmallOrUnknownLosesNoEntryLine) {
    std::string text = "common pages=1\npage id=0 file=\"a.png\"\nchars count=300\n";
    for (int i = 0; i < 300; ++i) text += "char id=" + std::to_string(i) + " x=1\n";
    const int64_t size = int64_t(text.size());
    for (int64_t claimed : {int64_t(0), int64_t(10), size / 2, size}) {
        Memory memory{text};
        Descriptor d = ReadMemory(&memory, claimed);
        ASSERT_NE(d, nullptr) << claimed;
        ASSERT_EQ(d->charsCount, 300) << claimed;
        EXPECT_EQ(d->charTable[299].id, 299) << claimed;
        EXPECT_STREQ(d->pageTable[0].file, "\"a.png\"") << claimed;
    }
}

// A source that gives fewer bytes than its size said, by a wrong size or a read error, gets no
// table larger than the bytes that did come could fill. Else a count line that only the claimed
// size allowed left millions of cleared entries in the record, each written at the end of the
// read: a stream that claimed 200 MiB for a few lines of font took gigabytes.
TEST(DescriptorSource, ASizeTooLargeMakesNoTableLargerThanTheBytesThatCame) {
    const std::string text =
        "chars count=99999999999\nchar id=65 x=1\n"
        "kernings count=99999999999\nkerning first=65 second=66 amount=-1\n";
    const int32_t most = int32_t((text.size() + 1) / 5);  // entry lines that many bytes can hold
    for (const size_t failAt : {SIZE_MAX, text.size()}) {
        Memory memory{text};
        memory.failAt = failAt;
        Descriptor d = ReadMemory(&memory, int64_t{200} << 20);
        ASSERT_NE(d, nullptr) << failAt;
        EXPECT_GE(d->charsCount, 1) << failAt;
        EXPECT_LE(d->charsCount, most) << failAt;
        EXPECT_EQ(d->charTable[0].id, 65) << failAt;
        EXPECT_GE(d->kerningsCount, 1) << failAt;
        EXPECT_LE(d->kerningsCount, most) << failAt;
        EXPECT_EQ(d->kerningTable[0].amount, -1) << failAt;
    }
}

TEST(DescriptorSource, NoSourceNoRecordAndABoastingOneGivesNothing) {
    EXPECT_EQ(read_font_descriptor(nullptr), nullptr);
    const DescriptorSource noRead{nullptr, nullptr, 0};
    EXPECT_EQ(read_font_descriptor(&noRead), nullptr);
    EXPECT_EQ(read_font_descriptor_observed(&noRead, nullptr), nullptr);

    // Answering more than it was asked for is a read error: nothing of it is taken, and the
    // reader does not ask again.
    Memory boasting{"common lineHeight=12 pages=1\n"};
    boasting.extraClaimed = size_t{1} << 20;
    Descriptor d = ReadMemory(&boasting, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->lineHeight, 0);
    EXPECT_EQ(d->pageTable, nullptr);
}

}  // namespace
