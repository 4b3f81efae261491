// The pairs bake shapes: read from GPOS tables written here, one kind of subtable at a time.
#include "tools/bake/gpos_pair_candidates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A GPOS table being written: big-endian numbers, and offsets filled in once known.
struct Table {
    std::string bytes;
    size_t U16(uint32_t value) {
        bytes.push_back(static_cast<char>(value >> 8 & 0xFF));
        bytes.push_back(static_cast<char>(value & 0xFF));
        return bytes.size() - 2;
    }
    void U32(uint32_t value) {
        U16(value >> 16);
        U16(value & 0xFFFF);
    }
    // Writes `offset` (from `base`) into the two bytes at `slot`.
    void Patch(size_t slot, size_t base, size_t at) {
        const size_t offset = at - base;
        bytes[slot] = static_cast<char>(offset >> 8 & 0xFF);
        bytes[slot + 1] = static_cast<char>(offset & 0xFF);
    }
    std::vector<uint8_t> Data() const { return {bytes.begin(), bytes.end()}; }
};

// Pair positioning format 1: glyph 10 before 11 (-50), before 13 (a record of zeros) and before
// 99, a glyph not baked.
void PairFormat1(Table* t) {
    const size_t start = t->bytes.size();
    t->U16(1);
    const size_t coverage = t->U16(0);
    t->U16(0x0004);  // XAdvance of the first glyph only
    t->U16(0);
    t->U16(1);
    const size_t pairSet = t->U16(0);
    t->Patch(coverage, start, t->bytes.size());
    t->U16(1), t->U16(1), t->U16(10);
    t->Patch(pairSet, start, t->bytes.size());
    t->U16(3);
    t->U16(11), t->U16(static_cast<uint16_t>(-50));
    t->U16(13), t->U16(0);
    t->U16(99), t->U16(static_cast<uint16_t>(-10));
}

// Pair positioning format 2: glyph 12, first class 1, kerns second class 0 (every glyph the
// second class definition leaves out: 11 and 13) and second class 2 (glyph 12); class 1 (glyph
// 10) is all zeros.
void PairFormat2(Table* t) {
    const size_t start = t->bytes.size();
    t->U16(2);
    const size_t coverage = t->U16(0);
    t->U16(0x0004);
    t->U16(0);
    const size_t classes1 = t->U16(0);
    const size_t classes2 = t->U16(0);
    t->U16(2);  // first classes
    t->U16(3);  // second classes
    for (int value : {0, 0, 0, -20, 0, -30}) t->U16(static_cast<uint16_t>(value));
    t->Patch(coverage, start, t->bytes.size());
    t->U16(2), t->U16(1), t->U16(12), t->U16(12), t->U16(0);
    t->Patch(classes1, start, t->bytes.size());
    t->U16(2), t->U16(1), t->U16(12), t->U16(12), t->U16(1);
    t->Patch(classes2, start, t->bytes.size());
    t->U16(1), t->U16(10), t->U16(4), t->U16(1), t->U16(0), t->U16(2), t->U16(0);
}

// A lookup of one subtable each: `write` writes the subtable at the end of the table.
struct Lookup {
    uint16_t type;
    void (*write)(Table*);
    bool extension;  // wrapped in an extension lookup
};

std::vector<uint8_t> Gpos(const std::vector<Lookup>& lookups) {
    Table t;
    t.U16(1), t.U16(0), t.U16(0), t.U16(0);
    const size_t lookupListSlot = t.U16(0);
    const size_t lookupList = t.bytes.size();
    t.Patch(lookupListSlot, 0, lookupList);
    t.U16(static_cast<uint32_t>(lookups.size()));
    std::vector<size_t> slots;
    for (size_t i = 0; i < lookups.size(); ++i) slots.push_back(t.U16(0));
    for (size_t i = 0; i < lookups.size(); ++i) {
        const size_t lookup = t.bytes.size();
        t.Patch(slots[i], lookupList, lookup);
        t.U16(lookups[i].extension ? 9 : lookups[i].type);
        t.U16(0), t.U16(1);
        const size_t subtableSlot = t.U16(0);
        const size_t subtable = t.bytes.size();
        t.Patch(subtableSlot, lookup, subtable);
        if (lookups[i].extension) {
            t.U16(1), t.U16(lookups[i].type), t.U32(8);
        }
        if (lookups[i].write != nullptr) lookups[i].write(&t);
    }
    return t.Data();
}

// Glyphs 10 to 13 in order, then 11 again: two characters may share a glyph.
const std::vector<uint32_t> kGlyphs = {10, 11, 12, 13, 11};

TEST(GposPairCandidates, ListsThePairsOfBothFormatsOfPairSubtable) {
    for (bool extension : {false, true}) {
        const std::vector<uint8_t> gpos =
            Gpos({{2, PairFormat1, extension}, {2, PairFormat2, extension}});
        std::vector<std::vector<uint32_t>> seconds;
        ASSERT_TRUE(FindGposPairCandidates(gpos.data(), gpos.size(), kGlyphs, &seconds));
        const std::vector<std::vector<uint32_t>> expected = {{1, 4}, {}, {1, 2, 3, 4}, {}, {}};
        EXPECT_EQ(seconds, expected) << (extension ? "through extension lookups" : "");
    }
}

TEST(GposPairCandidates, PassesOverSingleAndMarkLookupsAndGivesUpOnContextualOnes) {
    const struct {
        uint16_t type;
        bool listed;
    } cases[] = {{1, true},  {4, true},  {5, true},  {6, true},
                 {3, false}, {7, false}, {8, false}, {10, false}};
    for (const auto& c : cases) {
        for (bool extension : {false, true}) {
            const std::vector<uint8_t> gpos =
                Gpos({{2, PairFormat1, false}, {c.type, nullptr, extension}});
            std::vector<std::vector<uint32_t>> seconds;
            EXPECT_EQ(FindGposPairCandidates(gpos.data(), gpos.size(), kGlyphs, &seconds), c.listed)
                << "lookup type " << c.type << (extension ? " through an extension" : "");
            if (c.listed) {
                EXPECT_EQ(seconds[0], (std::vector<uint32_t>{1, 4})) << c.type;
            } else {
                EXPECT_TRUE(seconds.empty()) << c.type;
            }
        }
    }
}

// An extension that names another extension, and every table cut short: read within bounds
// (the sanitizers watch), whatever the answer.
TEST(GposPairCandidates, ReadsBrokenTablesWithinTheirBounds) {
    const std::vector<uint8_t> nested = Gpos({{9, nullptr, true}});
    std::vector<std::vector<uint32_t>> seconds;
    EXPECT_FALSE(FindGposPairCandidates(nested.data(), nested.size(), kGlyphs, &seconds));

    const std::vector<uint8_t> whole = Gpos({{2, PairFormat1, true}, {2, PairFormat2, false}});
    for (size_t length = 0; length < whole.size(); ++length) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
        FindGposPairCandidates(cut.data(), cut.size(), kGlyphs, &seconds);
    }
}

}  // namespace
