// Every real font of the corpus, read and checked against what its own lines give.
#include "support/corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "descriptor/descriptor_reader.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

struct DescriptorFree {
    void operator()(FontDescriptor* descriptor) const { free_font_descriptor(descriptor); }
};
using Descriptor = std::unique_ptr<FontDescriptor, DescriptorFree>;

// What a descriptor's lines say, gathered with nothing but line starts and regular
// expressions. The corpus keeps the standard order (common, pages, chars, chars lines,
// kernings, kerning lines) and has no line near 1027 characters, which makes this enough.
struct LinesSay {
    bool common = false, chars = false, kernings = false;
    int64_t pages = 0, charsCount = 0, kerningsCount = 0;
    std::vector<std::string> files;  // of the page lines; "-" for a page line without one
    std::vector<int32_t> ids;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    size_t longestLine = 0;
};

// The number after " key=", or 0 when the line has no such key.
int32_t Number(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return 0;
    return int32_t(std::strtol(line.c_str() + at + key.size() + 2, nullptr, 10));
}

bool Begins(const std::string& line, const char* word) { return line.rfind(word, 0) == 0; }

LinesSay ReadLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    LinesSay say;
    std::istringstream lines(whole.str());
    for (std::string line; std::getline(lines, line);) {
        say.longestLine = std::max(say.longestLine, line.size());
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Begins(line, "common")) {
            say.common = true;
            say.pages = Number(line, "pages");
        } else if (Begins(line, "page")) {
            std::smatch match;
            const bool named =
                std::regex_search(line, match, std::regex(" file=(\"[^\"]*\"|\\S*)"));
            say.files.push_back(named ? match[1].str() : "-");
        } else if (Begins(line, "chars")) {
            say.chars = true;
            say.charsCount = Number(line, "count");
        } else if (Begins(line, "char ")) {
            say.ids.push_back(Number(line, "id"));
        } else if (Begins(line, "kernings")) {
            say.kernings = true;
            say.kerningsCount = Number(line, "count");
        } else if (Begins(line, "kerning ")) {
            say.pairs.emplace_back(Number(line, "first"), Number(line, "second"));
        }
    }
    return say;
}

// A table holds its declared count, or more when more entry lines come.
int64_t Expected(int64_t declared, size_t lines) {
    return std::max<int64_t>(std::max<int64_t>(declared, 0), int64_t(lines));
}

TEST(DescriptorCorpus, EveryFontReadsWithEveryGlyphAndPairItsLinesGive) {
    for (const testing_support::CorpusFont& font : testing_support::CorpusFonts()) {
        const fs::path& path = font.descriptor;
        SCOPED_TRACE(path.string());
        const LinesSay say = ReadLines(path);
        ASSERT_LT(say.longestLine, 1000u);
        Descriptor d(load_font_descriptor(path.c_str()));
        ASSERT_NE(d, nullptr);

        EXPECT_EQ(d->pageTable != nullptr, say.common);
        ASSERT_EQ(d->pages, say.common ? Expected(say.pages, say.files.size()) : 0);
        for (size_t i = 0; i < say.files.size() && say.common; ++i) {
            const char* file = d->pageTable[i].file;
            EXPECT_EQ(file ? std::string(file) : "-", say.files[i]);
        }

        EXPECT_EQ(d->charTable != nullptr, say.chars);
        ASSERT_EQ(d->charsCount, say.chars ? Expected(say.charsCount, say.ids.size()) : 0);
        for (size_t i = 0; i < say.ids.size() && say.chars; ++i) {
            ASSERT_EQ(d->charTable[i].id, say.ids[i]) << "char line " << i;
        }

        EXPECT_EQ(d->kerningTable != nullptr, say.kernings);
        ASSERT_EQ(d->kerningsCount,
                  say.kernings ? Expected(say.kerningsCount, say.pairs.size()) : 0);
        for (size_t i = 0; i < say.pairs.size() && say.kernings; ++i) {
            ASSERT_EQ(d->kerningTable[i].first, say.pairs[i].first) << "kerning line " << i;
            ASSERT_EQ(d->kerningTable[i].second, say.pairs[i].second) << "kerning line " << i;
        }
    }
}

Descriptor ReadCorpus(const char* relative) {
    return Descriptor(load_font_descriptor((fs::path(LETTERWICK_CORPUS_DIR) / relative).c_str()));
}

// The glyph line past the declared count is the space in these two: dropping it would make
// every space vanish from the game's texts.
TEST(DescriptorCorpus, UndercountingFontsKeepTheirSpace) {
    Descriptor littera = ReadCorpus("heaps-littera/littera_text.fnt");
    ASSERT_NE(littera, nullptr);
    ASSERT_EQ(littera->charsCount, 81);
    EXPECT_EQ(littera->charTable[80].id, 32);

    Descriptor pixi = ReadCorpus("pixi-font-text/font-text.fnt");
    ASSERT_NE(pixi, nullptr);
    ASSERT_EQ(pixi->charsCount, 5);
    EXPECT_EQ(pixi->charTable[4].id, 32);
    EXPECT_STREQ(pixi->pageTable[0].file, "font.png");
}

// Lines that begin with a blank have no kind, so a font whose lines are all indented has
// nothing but its first, unindented info line.
TEST(DescriptorCorpus, AnIndentedFontHasOnlyItsFirstLine) {
    Descriptor d = ReadCorpus("teamvent-multipage-indented/multipagefont.fnt");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->size, 32);
    EXPECT_EQ(d->lineHeight, 0);
    EXPECT_EQ(d->pageTable, nullptr);
    EXPECT_EQ(d->charTable, nullptr);
    EXPECT_EQ(d->kerningTable, nullptr);
}

// CI relies on this to run the fonts the project cannot carry: a folder named in the
// environment joins the project's own fonts, and one that cannot be listed fails loudly.
TEST(DescriptorCorpus, TheExtraFolderJoinsTheProjectsFonts) {
    testing_support::ScratchDir scratch;
    testing_support::WriteFile("extra/one-font/one.fnt", "info face=\"One\"\n");
    const char* before = std::getenv("LETTERWICK_EXTRA_CORPUS");
    const std::string kept = before ? before : "";

    setenv("LETTERWICK_EXTRA_CORPUS", (scratch.path() / "extra").c_str(), 1);
    const std::vector<testing_support::CorpusFont> fonts = testing_support::CorpusFonts();
    setenv("LETTERWICK_EXTRA_CORPUS", (scratch.path() / "missing").c_str(), 1);
    EXPECT_THROW(testing_support::CorpusFonts(), fs::filesystem_error);
    if (before) {
        setenv("LETTERWICK_EXTRA_CORPUS", kept.c_str(), 1);
    } else {
        unsetenv("LETTERWICK_EXTRA_CORPUS");
    }

    ASSERT_GT(fonts.size(), 1u);
    EXPECT_EQ(fonts.front().folder.parent_path(), fs::path(LETTERWICK_CORPUS_DIR));
    EXPECT_EQ(fonts.back().name, "one-font");
    EXPECT_EQ(fonts.back().descriptor, scratch.path() / "extra/one-font/one.fnt");
}

}  // namespace
