// The lookups derived at load time must answer exactly what glyphIndex and kerningIndex answer,
// for every id and pair a font has and for the ids and pairs around them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "font/loaded_font.h"
#include "support/corpus.h"
#include "support/scratch.h"

namespace {

using testing_support::ScratchDir;
using testing_support::WriteFile;

const CharEntry* IndexedGlyph(const LoadedFont& font, int32_t id) {
    auto found = font.glyphIndex.find(id);
    return found == font.glyphIndex.end() ? nullptr : found->second;
}

// The first pair of first's equal range whose second matches, as the walk over the index
// takes it.
int32_t IndexedAmount(const LoadedFont& font, int32_t first, int32_t second) {
    auto range = font.kerningIndex.equal_range(first);
    for (auto pair = range.first; pair != range.second; ++pair) {
        if (pair->second->second == second) return pair->second->amount;
    }
    return 0;
}

int32_t Step(int32_t value, int64_t by) {
    const int64_t stepped = int64_t{value} + by;
    return stepped < INT32_MIN || stepped > INT32_MAX ? value : static_cast<int32_t>(stepped);
}

// Ids no font should make special, and the edges of the ranges the lookups split at.
const int32_t kProbes[] = {
    INT32_MIN, INT32_MIN + 1, -65536,   -1,       0,        1,          31,
    32,        127,           128,      255,      256,      0x3FF,      0x400,
    0xFFFF,    0x10000,       0x10FFFF, 0x110000, 0x110001, 0x7FFFFFFE, INT32_MAX};

// Every id the font has, one either side of each, and the probes; every pair it lists, turned
// round, with each side moved by one, and with each side 0. Returns what differs, at most a
// few lines of it.
std::string Differences(const LoadedFont& font) {
    std::ostringstream out;
    int shown = 0;
    auto note = [&](const std::string& line) {
        if (shown++ < 5) out << line << "\n";
    };

    std::vector<int32_t> ids(std::begin(kProbes), std::end(kProbes));
    for (const auto& glyph : font.glyphIndex) {
        for (int64_t by : {-1, 0, 1}) ids.push_back(Step(glyph.first, by));
    }
    for (int32_t id : ids) {
        if (font.glyphLookup.Find(id) != IndexedGlyph(font, id)) {
            note("glyph " + std::to_string(id));
        }
    }

    for (const auto& indexed : font.kerningIndex) {
        const int32_t first = indexed.first, second = indexed.second->second;
        const int32_t pairs[][2] = {{first, second},
                                    {second, first},
                                    {Step(first, 1), second},
                                    {first, Step(second, 1)},
                                    {Step(first, -1), second},
                                    {first, Step(second, -1)},
                                    {0, second},
                                    {first, 0}};
        for (const auto& pair : pairs) {
            const int32_t expected = IndexedAmount(font, pair[0], pair[1]);
            const int32_t got = font.kerningLookup.Amount(pair[0], pair[1]);
            if (got != expected) {
                note("pair " + std::to_string(pair[0]) + "," + std::to_string(pair[1]) + ": " +
                     std::to_string(got) + " for " + std::to_string(expected));
            }
        }
    }
    for (int32_t first : kProbes) {
        for (int32_t second : kProbes) {
            if (font.kerningLookup.Amount(first, second) != IndexedAmount(font, first, second)) {
                note("pair " + std::to_string(first) + "," + std::to_string(second));
            }
        }
    }
    if (shown > 5) out << "and " << shown - 5 << " more\n";
    return out.str();
}

TEST(DerivedLookups, AnswerAsTheIndexesForEveryCorpusFont) {
    for (const testing_support::CorpusFont& corpusFont : testing_support::CorpusFonts()) {
        LoadedFont font;
        font.basePath = corpusFont.folder.string() + "/";
        font.Load(corpusFont.descriptor.filename().string().c_str());
        ASSERT_TRUE(font.descriptor) << corpusFont.descriptor;
        EXPECT_EQ(Differences(font), "") << corpusFont.descriptor;
    }
}

struct RandomFont {
    const char* name;
    int glyphs;
    int pairs;
    // Where ids and kerning code points come from.
    int32_t (*id)(std::mt19937& random);
};

int32_t Between(std::mt19937& random, int64_t low, int64_t high) {
    const uint64_t span = static_cast<uint64_t>(high - low + 1);
    return static_cast<int32_t>(low + static_cast<int64_t>(random() % span));
}

// Mostly small ids, a few of them far out: negative, past the dense table, past U+10FFFF.
int32_t MixedId(std::mt19937& random) {
    switch (random() % 16) {
        case 0:
            return Between(random, INT32_MIN, -1);
        case 1:
            return Between(random, 0x10000, 0x10FFFF);
        case 2:
            return Between(random, 0x110000, INT32_MAX);
        case 3:
            return kProbes[random() % std::size(kProbes)];
        default:
            return Between(random, 0, 600);
    }
}

// A Latin font: few ids, so the same pairs come up again and again.
int32_t LatinId(std::mt19937& random) { return Between(random, 32, 126); }

// Ids all over the 32-bit range.
int32_t AnyId(std::mt19937& random) { return static_cast<int32_t>(random()); }

// A CJK font: thousands of ids in one block, beside ASCII.
int32_t CjkId(std::mt19937& random) {
    return random() % 4 == 0 ? Between(random, 32, 126) : Between(random, 0x4E00, 0x9FFF);
}

std::string Descriptor(const RandomFont& shape, std::mt19937& random) {
    std::string text =
        "common lineHeight=10 pages=0\nchars count=" + std::to_string(shape.glyphs) + "\n";
    for (int i = 0; i < shape.glyphs; ++i) {
        // Equal ids come up as well: the later one is the one indexed.
        text += "char id=" + std::to_string(shape.id(random)) + " x=" + std::to_string(i) +
                " xadvance=" + std::to_string(random() % 20) + "\n";
    }
    text += "kernings count=" + std::to_string(shape.pairs) + "\n";
    for (int i = 0; i < shape.pairs; ++i) {
        // One pair in eight kerns the first glyph of a text (first 0).
        const int32_t first = random() % 8 == 0 ? 0 : shape.id(random);
        text += "kerning first=" + std::to_string(first) +
                " second=" + std::to_string(shape.id(random)) +
                " amount=" + std::to_string(Between(random, -9, 9)) + "\n";
    }
    return text;
}

void PrintTo(const RandomFont& shape, std::ostream* out) { *out << shape.name; }

class RandomFonts : public ::testing::TestWithParam<RandomFont> {};

TEST_P(RandomFonts, AnswerAsTheIndexes) {
    ScratchDir scratch;
    std::mt19937 random(20261222);
    for (int round = 0; round < 4; ++round) {
        WriteFile("random.fnt", Descriptor(GetParam(), random));
        LoadedFont font;
        font.Load("random.fnt");
        ASSERT_TRUE(font.descriptor);
        EXPECT_EQ(Differences(font), "") << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RandomFonts,
                         ::testing::Values(RandomFont{"Mixed", 400, 3000, MixedId},
                                           RandomFont{"Latin", 150, 2000, LatinId},
                                           RandomFont{"Anywhere", 300, 1000, AnyId},
                                           RandomFont{"Cjk", 5000, 8000, CjkId}),
                         [](const ::testing::TestParamInfo<RandomFont>& shape) {
                             return std::string(shape.param.name);
                         });

// The derived tables grow with the glyphs and distinct pairs a file lists, never with the
// value of an id or with how often one pair is listed.
TEST(DerivedLookups, StaySmallBesideTheirDescriptor) {
    struct Case {
        const char* name;
        std::string text;
    };
    std::string repeated = "kernings count=0\n";
    for (int i = 0; i < 1000; ++i) repeated += "kerning first=65 second=86 amount=-2\n";
    std::string farApart = "chars count=0\n";
    for (int i = 0; i < 1000; ++i) farApart += "char id=" + std::to_string(i * 1000) + "\n";
    const Case cases[] = {
        {"one glyph at the last code point", "chars count=1\nchar id=1114111\n"},
        {"one glyph at the largest id", "chars count=1\nchar id=2147483647\n"},
        {"one glyph, one pair", "char id=5\nkerning first=5 second=5 amount=1\n"},
        {"ids far apart", farApart},
        {"one pair listed a thousand times", repeated},
    };
    ScratchDir scratch;
    for (const Case& c : cases) {
        WriteFile("small.fnt", c.text);
        LoadedFont font;
        font.Load("small.fnt");
        ASSERT_TRUE(font.descriptor) << c.name;
        const size_t derived = font.glyphLookup.Bytes() + font.kerningLookup.Bytes();
        EXPECT_LE(derived, 8 * c.text.size()) << c.name;
    }
}

}  // namespace
