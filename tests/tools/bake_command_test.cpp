// letterwick bake, then the plug-in's own loader: what was baked reads back whole, with the
// font's kerning, and check finds nothing that changes drawing.
#include <gtest/gtest.h>
#include <hb.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "font/loaded_font.h"
#include "support/scratch.h"
#include "tool_runner.h"

namespace {

using tools_testing::ReadFile;
using tools_testing::RunTool;

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Inter keeps its kerning in GPOS alone: it has no kern table.
const char kInter[] = "/usr/share/fonts/opentype/inter/Inter-Regular.otf";

// The number after `key=` on the first line that begins with `kind`, or -1.
int Declared(const std::string& text, const std::string& kind, const std::string& key) {
    std::smatch match;
    const std::regex pattern("(^|\n)" + kind + " [^\n]*\\b" + key + "=(-?[0-9]+)");
    return std::regex_search(text, match, pattern) ? std::stoi(match[2]) : -1;
}

int LinesOfKind(const std::string& text, const std::string& kind) {
    int count = 0;
    for (size_t at = 0; (at = text.find("\n" + kind + " ", at)) != std::string::npos; ++at) {
        ++count;
    }
    return count;
}

class BakeCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "fonts-dejavu-core missing";
    }
    testing_support::ScratchDir scratch;
};

TEST_F(BakeCommand, RoundTripsThroughThePluginsLoader) {
    std::filesystem::create_directories("out");
    // Small pages, so the glyphs need several.
    const tools_testing::ToolRun bake =
        RunTool({"bake", kDejaVuSans, "--size", "24", "--chars", "32-126,0x391-0x3A9",
                 "--page-size", "128", "-o", "out/dejavu.fnt"});
    ASSERT_EQ(bake.status, 0) << bake.err;
    const std::string text = ReadFile("out/dejavu.fnt");

    LoadedFont font;
    font.Load("out/dejavu.fnt");
    ASSERT_NE(font.descriptor, nullptr);
    const FontDescriptor& descriptor = *font.descriptor;

    // 95 printable ASCII and the 24 Greek capitals (U+03A2 is unassigned).
    EXPECT_EQ(font.glyphIndex.size(), 95u + 24u);
    EXPECT_EQ(descriptor.charsCount, Declared(text, "chars", "count"));
    EXPECT_EQ(descriptor.charsCount, LinesOfKind(text, "char"));
    EXPECT_EQ(descriptor.kerningsCount, Declared(text, "kernings", "count"));
    EXPECT_EQ(descriptor.kerningsCount, LinesOfKind(text, "kerning"));
    EXPECT_EQ(descriptor.pages, Declared(text, "common", "pages"));
    EXPECT_EQ(descriptor.pages, LinesOfKind(text, "page"));
    EXPECT_GT(descriptor.pages, 1);
    EXPECT_EQ(descriptor.lineHeight, Declared(text, "common", "lineHeight"));
    for (const PageImage& page : font.pageImages) {
        ASSERT_NE(page.pixels, nullptr);
        EXPECT_EQ(page.channels, 1);
        EXPECT_EQ(page.width, 128);
        EXPECT_EQ(page.height, 128);
    }

    // DejaVu Sans kerns these pairs inward.
    for (auto pair :
         {std::make_pair('A', 'V'), std::make_pair('A', 'Y'), std::make_pair('T', 'o')}) {
        int32_t amount = 0;
        auto range = font.kerningIndex.equal_range(pair.first);
        for (auto entry = range.first; entry != range.second; ++entry) {
            if (entry->second->second == pair.second) amount = entry->second->amount;
        }
        EXPECT_LT(amount, 0) << pair.first << pair.second;
    }

    const tools_testing::ToolRun check = RunTool({"check", "out/dejavu.fnt", "--json"});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out.find("\"changes\""), std::string::npos) << check.out;
}

TEST_F(BakeCommand, MonoPagesHoldOnlyBlackAndWhite) {
    const tools_testing::ToolRun bake =
        RunTool({"bake", kDejaVuSans, "--size", "16", "--mono", "-o", "mono.fnt"});
    ASSERT_EQ(bake.status, 0) << bake.err;
    LoadedFont font;
    font.Load("mono.fnt");
    ASSERT_NE(font.descriptor, nullptr);
    int64_t set = 0, other = 0;
    for (const PageImage& page : font.pageImages) {
        ASSERT_NE(page.pixels, nullptr);
        for (int64_t i = 0; i < int64_t{page.width} * page.height; ++i) {
            set += page.pixels[i] == 255;
            other += page.pixels[i] != 0 && page.pixels[i] != 255;
        }
    }
    EXPECT_GT(set, 500);
    EXPECT_EQ(other, 0);
}

TEST_F(BakeCommand, PaddingLeavesAnEmptyBorderInEveryRectangle) {
    const tools_testing::ToolRun bake =
        RunTool({"bake", kDejaVuSans, "--size", "20", "--padding", "2", "-o", "padded.fnt"});
    ASSERT_EQ(bake.status, 0) << bake.err;
    LoadedFont font;
    font.Load("padded.fnt");
    ASSERT_NE(font.descriptor, nullptr);
    EXPECT_EQ(font.descriptor->padding[0], 2);
    int inked = 0;
    for (const auto& entry : font.glyphIndex) {
        const CharEntry& glyph = *entry.second;
        if (glyph.width == 0) continue;
        const PageImage& page = font.pageImages.at(static_cast<size_t>(glyph.page));
        int border = 0, inside = 0;
        for (int y = glyph.y; y < glyph.y + glyph.height; ++y) {
            for (int x = glyph.x; x < glyph.x + glyph.width; ++x) {
                const bool edge = x < glyph.x + 2 || x >= glyph.x + glyph.width - 2 ||
                                  y < glyph.y + 2 || y >= glyph.y + glyph.height - 2;
                const bool covered = page.pixels[int64_t{y} * page.width + x] != 0;
                (edge ? border : inside) += covered;
            }
        }
        EXPECT_EQ(border, 0) << entry.first;
        inked += inside > 0;
    }
    EXPECT_GT(inked, 90);
}

// A game's fonts often go into a folder of their own that does not exist yet.
TEST_F(BakeCommand, MakesTheOutputFolderOrSaysInOneLineWhyItCannot) {
    const tools_testing::ToolRun made =
        RunTool({"bake", kDejaVuSans, "--size", "16", "-o", "some/new/folder/x.fnt"});
    ASSERT_EQ(made.status, 0) << made.err;
    LoadedFont font;
    font.Load("some/new/folder/x.fnt");
    ASSERT_NE(font.descriptor, nullptr);
    ASSERT_EQ(font.pageImages.size(), 1u);
    EXPECT_NE(font.pageImages[0].pixels, nullptr);

    testing_support::WriteFile("a-file", "");
    const tools_testing::ToolRun refused =
        RunTool({"bake", kDejaVuSans, "--size", "16", "-o", "a-file/folder/x.fnt"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err.find("letterwick bake: cannot make the folder a-file/folder"), 0u)
        << refused.err;
    EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << refused.err;
}

TEST_F(BakeCommand, ErrorsAreOneLineAndStatusTwo) {
    const std::vector<std::vector<std::string>> calls = {
        {"bake", "no-such-font.ttf", "--size", "16", "-o", "x.fnt"},
        {"bake", kDejaVuSans, "-o", "x.fnt"},
        {"bake", kDejaVuSans, "--size", "16"},
        {"bake", kDejaVuSans, "--size", "big", "-o", "x.fnt"},
        {"bake", kDejaVuSans, "--size", "16", "--chars", "126-32", "-o", "x.fnt"},
        {"bake", kDejaVuSans, "--size", "200", "--page-size", "64", "-o", "x.fnt"},
        {"bake", kDejaVuSans, "--size", "16", "--chars-file", "no-such.txt", "-o", "x.fnt"},
        {"bake", kDejaVuSans, "--size", "16", "--chars-file", ".", "-o", "x.fnt"},
    };
    for (const auto& call : calls) {
        const tools_testing::ToolRun run = RunTool(call);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.err.find("letterwick bake: "), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists("x.fnt"));
}

// The pairs the plug-in's loader read from a baked font, with their amounts.
std::map<std::pair<int32_t, int32_t>, int32_t> LoadedKerning(const LoadedFont& font) {
    std::map<std::pair<int32_t, int32_t>, int32_t> pairs;
    for (const auto& entry : font.kerningIndex) {
        pairs[{entry.second->first, entry.second->second}] = entry.second->amount;
    }
    return pairs;
}

int32_t Amount(const std::map<std::pair<int32_t, int32_t>, int32_t>& pairs, char32_t first,
               char32_t second) {
    const auto found = pairs.find({static_cast<int32_t>(first), static_cast<int32_t>(second)});
    return found == pairs.end() ? 0 : found->second;
}

// "65,86,..." for --chars.
std::string CharsArgument(const std::u32string& characters) {
    std::string list;
    for (char32_t c : characters) list += (list.empty() ? "" : ",") + std::to_string(c);
    return list;
}

struct HarfBuzzFont {
    explicit HarfBuzzFont(const char* path) {
        hb_blob_t* blob = hb_blob_create_from_file(path);
        hb_face_t* face = hb_face_create(blob, 0);
        font = hb_font_create(face);
        upem = hb_face_get_upem(face);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    ~HarfBuzzFont() { hb_font_destroy(font); }
    HarfBuzzFont(const HarfBuzzFont&) = delete;
    HarfBuzzFont& operator=(const HarfBuzzFont&) = delete;

    // HarfBuzz's own shaping of the two characters, as any program that lays out text does it:
    // what the pair adds to the first glyph's advance, in whole pixels at `size`.
    int32_t PairKerning(char32_t first, char32_t second, int size) const {
        hb_buffer_t* buffer = hb_buffer_create();
        const uint32_t text[2] = {first, second};
        hb_buffer_add_utf32(buffer, text, 2, 0, 2);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned int length = 0;
        const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &length);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
        EXPECT_EQ(length, 2u);
        const hb_position_t units =
            positions[0].x_advance - hb_font_get_glyph_h_advance(font, glyphs[0].codepoint);
        hb_buffer_destroy(buffer);
        return static_cast<int32_t>(std::lround(static_cast<double>(units) * size / upem));
    }

    hb_font_t* font = nullptr;
    unsigned int upem = 0;
};

// The big-endian number of `bytes` bytes at `at` in an OpenType font.
uint32_t Number(const std::string& font, size_t at, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value = value << 8 | static_cast<uint8_t>(font.at(at + i));
    return value;
}

// Where the font's table `tag` begins.
size_t TableOffset(const std::string& font, const std::string& tag) {
    for (uint32_t i = 0; i < Number(font, 4, 2); ++i) {
        const size_t record = 12 + 16 * size_t{i};
        if (font.compare(record, 4, tag) == 0) return Number(font, record + 8, 4);
    }
    ADD_FAILURE() << "no " << tag << " table";
    return 0;
}

// The font with its first GPOS lookup given a type that no reader knows: shapers pass it over,
// and bake can no longer tell the kerned pairs from the pair subtables, so it shapes every pair.
// Inter's first lookup is its capital spacing, which shaping does not apply unless asked.
std::string WithUnknownFirstLookup(std::string font) {
    const size_t gpos = TableOffset(font, "GPOS");
    const size_t lookupList = gpos + Number(font, gpos + 8, 2);
    const size_t firstLookup = lookupList + Number(font, lookupList + 2, 2);
    font.at(firstLookup) = 0;
    font.at(firstLookup + 1) = 10;
    return font;
}

// A copy of an OpenType font without the named tables, every other table's bytes as they are.
std::string WithoutTables(const std::string& font, const std::set<std::string>& dropped) {
    const auto number = [&](size_t at, size_t bytes) { return Number(font, at, bytes); };
    const auto put = [](std::string* out, uint32_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) out->push_back(static_cast<char>(value >> (8 * i)));
    };
    struct Table {
        std::string tag;
        uint32_t checksum;
        std::string bytes;
    };
    std::vector<Table> kept;
    const uint32_t count = number(4, 2);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t record = 12 + 16 * size_t{i};
        Table table{font.substr(record, 4), number(record + 4, 4), ""};
        table.bytes = font.substr(number(record + 8, 4), number(record + 12, 4));
        if (dropped.count(table.tag) == 0) kept.push_back(table);
    }
    uint32_t log2 = 0;
    while ((2u << log2) <= kept.size()) ++log2;
    const uint32_t searchRange = 16u << log2;
    std::string out = font.substr(0, 4);
    put(&out, static_cast<uint32_t>(kept.size()), 2);
    put(&out, searchRange, 2);
    put(&out, log2, 2);
    put(&out, static_cast<uint32_t>(kept.size()) * 16 - searchRange, 2);
    size_t offset = 12 + 16 * kept.size();
    for (const Table& table : kept) {
        out += table.tag;
        put(&out, table.checksum, 4);
        put(&out, static_cast<uint32_t>(offset), 4);
        put(&out, static_cast<uint32_t>(table.bytes.size()), 4);
        offset += (table.bytes.size() + 3) / 4 * 4;
    }
    for (const Table& table : kept) {
        out += table.bytes;
        out.append((4 - table.bytes.size() % 4) % 4, '\0');
    }
    return out;
}

// Fonts of the last decade kern in GPOS only. bake shapes pairs with HarfBuzz, so each pair's
// amount is the one any program that shapes text with HarfBuzz would space it by, and a pair
// the font does not kern has no line. That holds both when bake shapes the pairs the pair
// subtables list and when it must shape every pair.
TEST_F(BakeCommand, KernsAGposOnlyFontAsHarfBuzzShapesEachPair) {
    if (!std::filesystem::exists(kInter)) {
        GTEST_SKIP() << kInter << " missing: scripts/setup.sh installs fonts-inter";
    }
    testing_support::WriteFile("every-pair.otf", WithUnknownFirstLookup(ReadFile(kInter)));
    const std::u32string characters = U" AVWTYLPFoyaer.,";
    const HarfBuzzFont shaper(kInter);
    for (const char* fontFile : {kInter, "every-pair.otf"}) {
        for (int size : {14, 32, 90}) {
            const std::string name = "inter-" + std::to_string(size) + ".fnt";
            const tools_testing::ToolRun bake =
                RunTool({"bake", fontFile, "--size", std::to_string(size), "--page-size", "1024",
                         "--chars", CharsArgument(characters), "-o", name});
            ASSERT_EQ(bake.status, 0) << bake.err;
            EXPECT_NE(bake.err.find("kerning pairs from GPOS"), std::string::npos) << bake.err;
            LoadedFont font;
            font.Load(name.c_str());
            ASSERT_NE(font.descriptor, nullptr);
            ASSERT_EQ(font.glyphIndex.size(), characters.size());
            const auto pairs = LoadedKerning(font);
            for (char32_t first : characters) {
                for (char32_t second : characters) {
                    EXPECT_EQ(Amount(pairs, first, second), shaper.PairKerning(first, second, size))
                        << fontFile << " at " << size << " px, pair " << static_cast<char>(first)
                        << static_cast<char>(second);
                }
            }
            EXPECT_LT(Amount(pairs, 'A', 'V'), 0) << fontFile << " at " << size;
            EXPECT_LT(Amount(pairs, 'T', 'o'), 0) << fontFile << " at " << size;
            EXPECT_LT(Amount(pairs, 'T', 'y'), 0) << fontFile << " at " << size;
        }
    }
}

// Older fonts kern in the kern table alone, and fonts with both keep in their kern table a copy
// for older programs: GPOS is read when it kerns, the kern table only when it does not.
TEST_F(BakeCommand, KernTableKernsOnlyAFontWithoutGposKerning) {
    testing_support::WriteFile("kern-only.ttf",
                               WithoutTables(ReadFile(kDejaVuSans), {"GPOS", "GSUB", "GDEF"}));
    const std::string chars = CharsArgument(U" AVTWYoy");
    const tools_testing::ToolRun both =
        RunTool({"bake", kDejaVuSans, "--size", "32", "--chars", chars, "-o", "both.fnt"});
    const tools_testing::ToolRun kernOnly =
        RunTool({"bake", "kern-only.ttf", "--size", "32", "--chars", chars, "-o", "kern.fnt"});
    ASSERT_EQ(both.status, 0) << both.err;
    ASSERT_EQ(kernOnly.status, 0) << kernOnly.err;
    EXPECT_NE(both.err.find("kerning pairs from GPOS"), std::string::npos) << both.err;
    EXPECT_NE(kernOnly.err.find("kerning pairs from kern table"), std::string::npos)
        << kernOnly.err;

    LoadedFont fromGpos, fromKern;
    fromGpos.Load("both.fnt");
    fromKern.Load("kern.fnt");
    ASSERT_NE(fromGpos.descriptor, nullptr);
    ASSERT_NE(fromKern.descriptor, nullptr);
    const auto gposPairs = LoadedKerning(fromGpos);
    const auto kernPairs = LoadedKerning(fromKern);
    // DejaVu's two tables hold the same kerning; rounding may part them by a pixel.
    for (const auto& pair : {U"AV", U"To", U"Ty", U"WA", U"YA", U"VA"}) {
        const int32_t amount = Amount(kernPairs, pair[0], pair[1]);
        EXPECT_LT(amount, 0) << static_cast<char>(pair[0]) << static_cast<char>(pair[1]);
        EXPECT_NEAR(amount, Amount(gposPairs, pair[0], pair[1]), 1);
    }
}

// A game's script or translation file names the characters to bake.
TEST_F(BakeCommand, CharsFileBakesExactlyTheCharactersItsTextUses) {
    // A byte order mark, CR LF line ends, a tab, and a character DejaVu Sans lacks (U+65E5).
    testing_support::WriteFile("lines.txt",
                               "\xEF\xBB\xBFH\xC3\xA4llo w\xC3\xB6rld!\r\n\t\xCE\xA9 "
                               "\xE2\x82\xAC\xE6\x97\xA5\nHello\n");
    const std::set<int32_t> used = {' ', 'H', 0xE4, 'l', 'o',   'w',   0xF6,
                                    'r', 'd', '!',  'e', 0x3A9, 0x20AC};
    const auto bakedIds = [](const char* descriptor) {
        LoadedFont font;
        font.Load(descriptor);
        std::set<int32_t> ids;
        for (const auto& entry : font.glyphIndex) ids.insert(entry.first);
        return ids;
    };

    const tools_testing::ToolRun alone = RunTool(
        {"bake", kDejaVuSans, "--size", "20", "--chars-file", "lines.txt", "-o", "alone.fnt"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(bakedIds("alone.fnt"), used);

    // --chars adds to the file's characters.
    const tools_testing::ToolRun digits =
        RunTool({"bake", kDejaVuSans, "--size", "20", "--chars-file", "lines.txt", "--chars",
                 "48-57", "-o", "digits.fnt"});
    ASSERT_EQ(digits.status, 0) << digits.err;
    std::set<int32_t> withDigits = used;
    for (int32_t digit = '0'; digit <= '9'; ++digit) withDigits.insert(digit);
    EXPECT_EQ(bakedIds("digits.fnt"), withDigits);
}

// A file in another encoding would bake the wrong characters without a word, so bake stops at
// the first byte that is not UTF-8 and says where it is.
TEST_F(BakeCommand, CharsFileThatIsNotUtf8StopsTheBake) {
    struct Case {
        const char* what;
        std::string text;
        const char* where;
    };
    const std::vector<Case> cases = {
        {"Latin-1 text", "Caf\xE9\n", "line 1, byte 4"},
        {"a lone continuation byte", "first line\nab\x80", "line 2, byte 3"},
        {"a sequence cut short by the end", "ok\r\nok\nab\xE2\x82", "line 3, byte 3"},
        {"an overlong encoding of '/'", "\xC0\xAF", "line 1, byte 1"},
        {"an encoded surrogate", "a\xED\xA0\x80", "line 1, byte 2"},
        {"a code point past U+10FFFF", "\xF4\x90\x80\x80", "line 1, byte 1"},
    };
    for (const Case& c : cases) {
        testing_support::WriteFile("bad.txt", c.text);
        const tools_testing::ToolRun run = RunTool(
            {"bake", kDejaVuSans, "--size", "16", "--chars-file", "bad.txt", "-o", "x.fnt"});
        EXPECT_EQ(run.status, 2) << c.what << ": " << run.err;
        EXPECT_EQ(run.err.find("letterwick bake: --chars-file: bad.txt is not UTF-8 at "), 0u)
            << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.where), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.what << ": " << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists("x.fnt"));
}

}  // namespace
