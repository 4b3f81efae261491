#include "tools/bake/gpos_pair_candidates.h"

#include <algorithm>
#include <bitset>
#include <utility>

namespace {

// The table's big-endian numbers at offsets within a view; a view that would reach past the
// table is empty, and every read from an empty view or past its end fails.
class View {
  public:
    View() = default;
    View(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Has(size_t at, size_t bytes) const { return at <= size_ && bytes <= size_ - at; }
    uint16_t U16(size_t at) const {
        if (!Has(at, 2)) return 0;
        return static_cast<uint16_t>(data_[at] << 8 | data_[at + 1]);
    }
    uint32_t U32(size_t at) const { return Has(at, 4) ? uint32_t{U16(at)} << 16 | U16(at + 2) : 0; }
    View At(size_t offset) const {
        return offset < size_ ? View(data_ + offset, size_ - offset) : View();
    }
    bool Empty() const { return size_ == 0; }
    // True when the `bytes` bytes at `at` are all zero (or lie past the end).
    bool Zero(size_t at, size_t bytes) const {
        if (!Has(at, bytes)) return true;
        return std::all_of(data_ + at, data_ + at + bytes, [](uint8_t b) { return b == 0; });
    }

  private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

constexpr uint16_t kSingle = 1, kPair = 2, kMarkToBase = 4, kMarkToLigature = 5, kMarkToMark = 6,
                   kExtension = 9;

// Two bytes for each of the first eight flags of a value format; the other bits hold nothing.
size_t ValueRecordSize(uint16_t format) { return 2 * std::bitset<8>(format & 0xFFu).count(); }

// The glyph's coverage index, or -1. Binary search, as shapers search, on the sorted lists.
int32_t CoverageIndex(const View& coverage, uint32_t glyph) {
    const uint16_t format = coverage.U16(0);
    const uint16_t count = coverage.U16(2);
    size_t low = 0, high = count;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (format == 1) {
            const uint16_t found = coverage.U16(4 + 2 * middle);
            if (found == glyph) return static_cast<int32_t>(middle);
            if (found < glyph) {
                low = middle + 1;
            } else {
                high = middle;
            }
        } else if (format == 2) {
            const size_t range = 4 + 6 * middle;
            const uint16_t start = coverage.U16(range), end = coverage.U16(range + 2);
            if (glyph < start) {
                high = middle;
            } else if (glyph > end) {
                low = middle + 1;
            } else {
                return static_cast<int32_t>(coverage.U16(range + 4) + (glyph - start));
            }
        } else {
            return -1;
        }
    }
    return -1;
}

// The glyph's class; 0 for a glyph the definition does not list.
uint16_t GlyphClass(const View& classes, uint32_t glyph) {
    const uint16_t format = classes.U16(0);
    if (format == 1) {
        const uint16_t start = classes.U16(2), count = classes.U16(4);
        return glyph >= start && glyph - start < count ? classes.U16(6 + 2 * (glyph - start)) : 0;
    }
    if (format != 2) return 0;
    size_t low = 0, high = classes.U16(2);
    while (low < high) {
        const size_t middle = (low + high) / 2;
        const size_t range = 4 + 6 * middle;
        if (glyph < classes.U16(range)) {
            high = middle;
        } else if (glyph > classes.U16(range + 2)) {
            low = middle + 1;
        } else {
            return classes.U16(range + 4);
        }
    }
    return 0;
}

class CandidateSearch {
  public:
    CandidateSearch(const std::vector<uint32_t>& glyphs,
                    std::vector<std::vector<uint32_t>>* seconds)
        : glyphs_(glyphs), seconds_(seconds) {
        seconds_->assign(glyphs.size(), {});
        for (size_t i = 0; i < glyphs.size(); ++i) {
            byGlyph_.emplace_back(glyphs[i], static_cast<uint32_t>(i));
        }
        std::sort(byGlyph_.begin(), byGlyph_.end());
    }

    // False for a subtable whose pairs cannot be told from its own records.
    bool Subtable(uint16_t type, const View& subtable, int depth = 0) {
        switch (type) {
            case kSingle:
            case kMarkToBase:
            case kMarkToLigature:
            case kMarkToMark:
                return true;
            case kPair:
                return PairSubtable(subtable);
            case kExtension:
                // An extension names another type; it may not name itself again.
                if (depth > 0 || subtable.U16(0) != 1) return false;
                return Subtable(subtable.U16(2), subtable.At(subtable.U32(4)), depth + 1);
            default:
                return false;
        }
    }

  private:
    // Every baked position whose glyph is `glyph` (several characters may share one glyph).
    template <typename Visit>
    void ForPositionsOf(uint32_t glyph, const Visit& visit) const {
        auto at =
            std::lower_bound(byGlyph_.begin(), byGlyph_.end(), std::make_pair(glyph, uint32_t{0}));
        for (; at != byGlyph_.end() && at->first == glyph; ++at) visit(at->second);
    }

    bool PairSubtable(const View& pair) {
        const uint16_t format = pair.U16(0);
        const View coverage = pair.At(pair.U16(2));
        const size_t recordSize = ValueRecordSize(pair.U16(4)) + ValueRecordSize(pair.U16(6));
        if (format == 1) {
            const uint16_t pairSets = pair.U16(8);
            for (size_t first = 0; first < glyphs_.size(); ++first) {
                const int32_t index = CoverageIndex(coverage, glyphs_[first]);
                if (index < 0 || index >= pairSets) continue;
                const View pairSet = pair.At(pair.U16(10 + 2 * static_cast<size_t>(index)));
                const uint16_t records = pairSet.U16(0);
                for (size_t record = 0; record < records; ++record) {
                    const size_t at = 2 + record * (2 + recordSize);
                    if (!pairSet.Has(at, 2)) break;
                    // A record of zeros kerns nothing: at most it keeps a later subtable from
                    // kerning the pair, and that subtable lists the pair itself.
                    if (pairSet.Zero(at + 2, recordSize)) continue;
                    ForPositionsOf(pairSet.U16(at),
                                   [&](uint32_t second) { (*seconds_)[first].push_back(second); });
                }
            }
            return true;
        }
        if (format != 2) return false;
        const View classes1 = pair.At(pair.U16(8));
        const View classes2 = pair.At(pair.U16(10));
        const uint16_t class1Count = pair.U16(12), class2Count = pair.U16(14);
        std::vector<std::vector<uint32_t>> byClass2(class2Count);
        for (size_t second = 0; second < glyphs_.size(); ++second) {
            const uint16_t c2 = GlyphClass(classes2, glyphs_[second]);
            if (c2 < class2Count) byClass2[c2].push_back(static_cast<uint32_t>(second));
        }
        for (size_t first = 0; first < glyphs_.size(); ++first) {
            if (CoverageIndex(coverage, glyphs_[first]) < 0) continue;
            const uint16_t c1 = GlyphClass(classes1, glyphs_[first]);
            if (c1 >= class1Count) continue;
            for (size_t c2 = 0; c2 < class2Count; ++c2) {
                const size_t at = 16 + (size_t{c1} * class2Count + c2) * recordSize;
                if (pair.Zero(at, recordSize)) continue;
                std::vector<uint32_t>& list = (*seconds_)[first];
                list.insert(list.end(), byClass2[c2].begin(), byClass2[c2].end());
            }
        }
        return true;
    }

    const std::vector<uint32_t>& glyphs_;
    std::vector<std::vector<uint32_t>>* seconds_;
    std::vector<std::pair<uint32_t, uint32_t>> byGlyph_;  // (glyph, position), sorted
};

}  // namespace

bool FindGposPairCandidates(const uint8_t* gpos, size_t size, const std::vector<uint32_t>& glyphs,
                            std::vector<std::vector<uint32_t>>* seconds) {
    const View table(gpos, size);
    if (table.U16(0) != 1) return false;  // only major version 1 is known
    const View lookupList = table.At(table.U16(8));
    CandidateSearch search(glyphs, seconds);
    const uint16_t lookups = lookupList.U16(0);
    for (size_t i = 0; i < lookups; ++i) {
        const View lookup = lookupList.At(lookupList.U16(2 + 2 * i));
        const uint16_t type = lookup.U16(0);
        const uint16_t subtables = lookup.U16(4);
        for (size_t s = 0; s < subtables; ++s) {
            if (!search.Subtable(type, lookup.At(lookup.U16(6 + 2 * s)))) {
                seconds->clear();
                return false;
            }
        }
    }
    for (std::vector<uint32_t>& list : *seconds) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return true;
}
