// letterwick check tells the truth about the reader: on every font the project has, the tables
// it reports (--json --tables) are the record the plug-in's reader gives, count for count,
// page for page, entry for entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "descriptor/descriptor_reader.h"
#include "support/corpus.h"
#include "support/scratch.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

namespace {

struct DescriptorFree {
    void operator()(FontDescriptor* descriptor) const { free_font_descriptor(descriptor); }
};

std::string Json(const std::string& text) {
    std::string json = "\"";
    for (char character : text) {
        const unsigned char c = static_cast<unsigned char>(character);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += character;
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\r') {
            json += "\\r";
        } else if (c == '\t') {
            json += "\\t";
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else {
            json += character;
        }
    }
    return json + "\"";
}

template <typename Entry, typename Fields>
std::string Table(const char* name, const Entry* entries, int32_t count, Fields fields) {
    std::string text = std::string("\"") + name + "\": [";
    for (int32_t i = 0; i < count; ++i) {
        text += (i == 0 ? "[" : ", [") + fields(entries[i]) + "]";
    }
    return text + "]";
}

std::string Numbers(std::initializer_list<int32_t> numbers) {
    std::string text;
    for (int32_t number : numbers) text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text;
}

// The record's tables in check's format.
std::vector<std::string> RecordTables(const FontDescriptor& d) {
    return {
        Table("pages", d.pageTable, d.pages,
              [](const PageEntry& p) {
                  return std::to_string(p.id) + ", " +
                         (p.file != nullptr ? Json(p.file) : std::string("null"));
              }),
        Table("chars", d.charTable, d.charsCount,
              [](const CharEntry& c) {
                  return Numbers({c.id, c.x, c.y, c.width, c.height, c.xoffset, c.yoffset,
                                  c.xadvance, c.page, c.chnl});
              }),
        Table("kernings", d.kerningTable, d.kerningsCount,
              [](const KerningEntry& k) {
                  return Numbers({k.first, k.second, k.amount});
              }),
    };
}

std::vector<fs::path> ProjectFonts() {
    std::vector<fs::path> fonts;
    for (const testing_support::CorpusFont& font : testing_support::CorpusFonts()) {
        fonts.push_back(font.descriptor);
    }
    // The descriptor fuzzer's seeds: odd fonts (long lines, NULs, tables made twice, entries
    // before their count) that a corpus of real fonts lacks.
    const fs::path seeds = fs::path(LETTERWICK_SOURCE_DIR) / "fuzz/corpus/descriptor_reader";
    for (const fs::directory_entry& file : fs::directory_iterator(seeds)) {
        fonts.push_back(file.path());
    }
    std::sort(fonts.begin(), fonts.end());
    return fonts;
}

TEST(CheckAgreement, ReportsTheTablesTheReaderFills) {
    testing_support::ScratchDir scratch;
    std::vector<fs::path> fonts = ProjectFonts();
    ASSERT_GE(fonts.size(), 40u);
    // The two on which an earlier check, with rules of its own, told otherwise than the reader:
    // a common line without pages= keeps the count it had, and a bare chars line at the end
    // leaves an empty table.
    testing_support::WriteFile("kept_pages.fnt",
                               "common lineHeight=16 pages=1\npage id=0 file=\"a.png\"\n"
                               "page id=1 file=\"b.png\"\ncommon lineHeight=16\n");
    testing_support::WriteFile("bare_chars.fnt", "chars count=1000000\nchar id=65 x=1\nchars\n");
    fonts.push_back("kept_pages.fnt");
    fonts.push_back("bare_chars.fnt");
    for (const fs::path& font : fonts) {
        SCOPED_TRACE(font.string());
        std::unique_ptr<FontDescriptor, DescriptorFree> record(load_font_descriptor(font.c_str()));
        ASSERT_NE(record, nullptr);
        const tools_testing::ToolRun run =
            tools_testing::RunTool({"check", fs::absolute(font).string(), "--json", "--tables"});
        ASSERT_LE(run.status, 1) << run.err;
        for (const std::string& table : RecordTables(*record)) {
            EXPECT_NE(run.out.find(table + ",\n"), std::string::npos)
                << table.substr(0, 200) << "\n"
                << run.out.substr(0, 2000);
        }
    }
}

}  // namespace
