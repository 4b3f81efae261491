// The text form reads as it always has: the record of every corpus font, every seed of the
// descriptor fuzz target and a few hundred random files, digested field by field and entry by
// entry, against digests taken with the reader from before the other forms were read
// (tests/data/text_records.txt). LETTERWICK_WRITE_TEXT_RECORDS=1 writes that file anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "descriptor/descriptor_reader.h"
#include "support/corpus.h"

namespace fs = std::filesystem;

namespace {

// Hands a record back through free_font_descriptor, the call that pairs with load_font_descriptor,
// so a unique_ptr frees it on every way out of the test, a failed assertion included.
struct DescriptorFree {
    void operator()(FontDescriptor* d) const { free_font_descriptor(d); }
};

// Each byte is xored in before the multiplication, so the order of the bytes counts as well as
// their values. The arithmetic is unsigned and wraps modulo 2^64. The stored digests depend on
// both constants: changing either one means writing the data file anew.
struct Digest {
    uint64_t value = 1469598103934665603ull;
    // Calls chain without any mark between them: adding "ab" and then "c" gives the same value as
    // adding "abc". Callers must therefore feed in whatever keeps neighbouring fields apart.
    void Add(const void* bytes, size_t length) {
        const unsigned char* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < length; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
};

std::string DigestOf(const FontDescriptor& record) {
    // Field by field, so that the digest is the same whatever the size of a pointer.
    Digest digest;
    const FontDescriptor& r = record;
    // The order of this list is part of the digest, so moving, adding or removing a field changes
    // every stored value.
    const int32_t fields[] = {
        r.size,       r.bold,         r.italic,     r.unicode,    r.stretchH,   r.smooth,
        r.aa,         r.padding[0],   r.padding[1], r.padding[2], r.padding[3], r.spacing[0],
        r.spacing[1], r.outline,      r.lineHeight, r.base,       r.scaleW,     r.scaleH,
        r.pages,      r.packed,       r.alphaChnl,  r.redChnl,    r.greenChnl,  r.blueChnl,
        r.charsCount, r.kerningsCount};
    digest.Add(fields, sizeof fields);
    // Whether each table exists is digested on its own, so a null table differs from one that was
    // made but holds no entries.
    const char made[3] = {record.pageTable != nullptr, record.charTable != nullptr,
                          record.kerningTable != nullptr};
    digest.Add(made, sizeof made);
    for (int32_t i = 0; record.pageTable != nullptr && i < record.pages; ++i) {
        digest.Add(&record.pageTable[i].id, sizeof(int32_t));
        const char* file = record.pageTable[i].file;
        // The terminating null goes in with the name, which keeps one page's name from running
        // into the next. A null name adds the single byte 0xFF, while an empty name adds a single
        // zero byte, so the two stay distinct.
        digest.Add(file != nullptr ? file : "\xFF", file != nullptr ? std::strlen(file) + 1 : 1);
    }
    if (record.charTable != nullptr) {
        // Entries go in as raw memory, so a change to the layout of CharEntry changes the digests
        // even when the values read are the same.
        digest.Add(record.charTable, size_t(record.charsCount) * sizeof(CharEntry));
    }
    if (record.kerningTable != nullptr) {
        digest.Add(record.kerningTable, size_t(record.kerningsCount) * sizeof(KerningEntry));
    }
    // Sixteen hex digits, padded with zeros, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest.value));
    return text;
}

// Lines of the text form's words, keys and values in random order, some long enough to be
// cut, some files larger than the reader's first block. The generator's raw output only, so
// that the files are the same with every standard library.
std::string RandomFile(std::mt19937& random) {
    // Besides the known words there are starts that test the matching: an unknown word, and known
    // words behind a blank or a tab.
    static const char* const kStarts[] = {"info",     "common",  "page", "chars", "char",
                                          "kernings", "kerning", "x",    " char", "\tpage"};
    static const char* const kKeys[] = {"id",      "x",      "y",        "width",      "height",
                                        "xoffset", "page",   "count",    "pages",      "file",
                                        "first",   "second", "amount",   "lineHeight", "padding",
                                        "size",    "chnl",   "xadvance", "=",          ""};
    static const char* const kValues[] = {"0",           "65",    "-3",   "2147483648",   "1,2,3,4",
                                          "\"a b.png\"", "\"x\"", "",     "999999999999", "7x",
                                          "\"",          "+12",   "a.png"};
    // Gives 0 to n - 1 and uses up one output of the generator. One call more or less shifts
    // everything generated after it, in this file and the later ones.
    auto pick = [&random](size_t n) { return size_t(random() % n); };
    // About one file in eight aims at 70000 to 89999 bytes, the others at 0 to 2999. Whole lines
    // are added until the size is reached, so a file may overshoot it, and a size of 0 gives an
    // empty file.
    const size_t size = random() % 8 == 0 ? 70000 + pick(20000) : pick(3000);
    std::string file;
    while (file.size() < size) {
        std::string line = kStarts[pick(std::size(kStarts))];
        const size_t attributes = pick(12);
        for (size_t i = 0; i < attributes; ++i) {
            line += pick(5) == 0 ? "  " : " ";
            line += kKeys[pick(std::size(kKeys))];
            line += "=";
            line += kValues[pick(std::size(kValues))];
        }
        if (pick(40) == 0) line += std::string(1000 + pick(1200), 'v');
        const size_t end = pick(10);
        // Of the ten outcomes, seven give a plain "\n". The null byte needs the counted string
        // constructor, because a literal starting with a null would be taken as empty.
        line += end == 0 ? "\r\n" : end == 1 ? "\r" : end == 2 ? std::string(1, '\0') + "\n" : "\n";
        file += line;
    }
    if (pick(3) == 0 && !file.empty()) file.pop_back();  // no last line end
    return file;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(TextRecords, AreThoseOfTheReaderBeforeTheOtherForms) {
    // name -> bytes, every one read from a file
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const testing_support::CorpusFont& font : testing_support::CorpusFonts()) {
        // Searching backwards from position 0 can match only at the start, so this keeps just the
        // fonts whose folder begins with the corpus directory.
        if (font.folder.string().rfind(LETTERWICK_CORPUS_DIR, 0) != 0) continue;
        inputs.emplace_back("corpus/" + font.name + "/" + font.descriptor.filename().string(),
                            ReadBytes(font.descriptor));
    }
    std::vector<fs::path> seeds;
    for (const auto& entry : fs::directory_iterator(fs::path(LETTERWICK_SOURCE_DIR) /
                                                    "fuzz/corpus/descriptor_reader")) {
        seeds.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes the seeds run in the same order
    // everywhere.
    std::sort(seeds.begin(), seeds.end());
    for (const fs::path& seed : seeds) {
        inputs.emplace_back("seed/" + seed.filename().string(), ReadBytes(seed));
    }
    // One generator with a fixed seed runs through all 300 files, so each file depends on those
    // made before it.
    std::mt19937 random(18);
    for (int i = 0; i < 300; ++i)
        inputs.emplace_back("random/" + std::to_string(i), RandomFile(random));

    const fs::path scratch = fs::temp_directory_path() / "letterwick-text-records.fnt";
    std::map<std::string, std::string> digests;
    for (const auto& [name, bytes] : inputs) {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the reader opens the file.
        std::ofstream(scratch, std::ios::binary) << bytes;
        std::unique_ptr<FontDescriptor, DescriptorFree> record(
            load_font_descriptor(scratch.string().c_str()));
        ASSERT_NE(record, nullptr) << name;
        digests[name] = DigestOf(*record);
    }
    fs::remove(scratch);

    const fs::path golden = fs::path(LETTERWICK_TEST_DATA_DIR) / "text_records.txt";
    const char* write = std::getenv("LETTERWICK_WRITE_TEXT_RECORDS");
    // The skip ends the test here, so a run that writes the file is not reported as a comparison
    // that passed.
    if (write != nullptr && std::string(write) == "1") {
        std::ofstream out(golden);
        for (const auto& [name, digest] : digests) out << name << ' ' << digest << '\n';
        GTEST_SKIP() << "wrote " << golden;
    }
    std::ifstream in(golden);
    ASSERT_TRUE(in) << golden;
    std::map<std::string, std::string> expected;
    // Name and digest are split at white space, so an input's name must not contain any.
    for (std::string name, digest; in >> name >> digest;) expected[name] = digest;
    // Finds stored names that no input has any longer. It must come before the loop, where
    // expected[name] inserts an empty string for an unknown name; that string then fails against
    // the sixteen digits.
    EXPECT_EQ(expected.size(), digests.size());
    for (const auto& [name, digest] : digests) {
        EXPECT_EQ(digest, expected[name]) << name;
    }
}

}  // namespace
