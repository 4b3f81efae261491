#include "font/loaded_font.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "font/page_decoder.h"
#include "font/page_paths.h"

namespace {

// Hash size for n keys: the smallest power of two at least 2n (so at most half full), as the
// number of its bits.
int HashBits(size_t keys) {
    int bits = 1;
    while ((size_t{1} << bits) < 2 * keys) ++bits;
    return bits;
}

size_t HashOfId(int32_t id, int shift) {
    return static_cast<size_t>((uint64_t{static_cast<uint32_t>(id)} * 0x9E3779B97F4A7C15u) >>
                               shift);
}

}  // namespace

void LoadedFont::Load(const char* file) {
    PageLookup lookup;
    lookup.local = true;
    lookup.basePath = basePath;
    lookup.descriptorPath = basePath + file;
    LocalFontFiles files;
    Load(files, FileName{FileRoute::kLocal, lookup.descriptorPath}, lookup);
}

void LoadedFont::Load(FontFiles& files, const FileName& name, const PageLookup& lookup) {
    descriptor.reset(files.ReadDescriptor(name));
    if (!descriptor) return;

    const int32_t pages = descriptor->pages;
    if (pages > 0) pageImages.reserve(static_cast<size_t>(pages));
    if (pages > 0) pageSources.reserve(static_cast<size_t>(pages));
    for (int32_t i = 0; i < pages; ++i) {
        PageImage image{0, 0, 0, nullptr};
        uint8_t source = kNoPageSource;
        const std::vector<FileName> candidates =
            PageCandidates(lookup, descriptor->pageTable[i].file);
        for (size_t c = 0; c < candidates.size() && c < kNoPageSource; ++c) {
            image = files.ReadPage(candidates[c]);
            if (image.pixels != nullptr) {
                source = static_cast<uint8_t>(c);
                break;
            }
        }
        pageImages.push_back(image);
        pageSources.push_back(source);
    }

    for (int32_t i = 0; i < descriptor->charsCount; ++i) {
        const CharEntry* glyph = &descriptor->charTable[i];
        glyphIndex[glyph->id] = glyph;  // of equal ids the last one wins
    }
    for (int32_t i = 0; i < descriptor->kerningsCount; ++i) {
        const KerningEntry* pair = &descriptor->kerningTable[i];
        kerningIndex.emplace_hint(kerningIndex.upper_bound(pair->first), pair->first, pair);
    }

    glyphLookup.Build(glyphIndex, descriptor->charTable);
    kerningLookup.Build(kerningIndex);
}

LoadedFont::~LoadedFont() {
    if (descriptor) {
        for (PageImage& image : pageImages) {
            if (image.pixels != nullptr) free_page_image(image.pixels);
            image.pixels = nullptr;
        }
        descriptor.reset();
    }
}

void GlyphLookup::Build(const std::map<int32_t, const CharEntry*>& glyphIndex,
                        const CharEntry* charTable) {
    table = charTable;
    dense.clear();
    sparse.clear();
    if (glyphIndex.empty()) return;

    // The dense table reaches one past the largest id below a cap: no more than 8 slots per
    // glyph, and no further than the last code point a text can hold.
    const uint64_t cap = std::min(uint64_t{8} * glyphIndex.size(), uint64_t{0x110000});
    uint64_t bound = 0;
    auto past = glyphIndex.lower_bound(static_cast<int32_t>(cap));
    if (past != glyphIndex.begin() && std::prev(past)->first >= 0) {
        bound = uint64_t{static_cast<uint32_t>(std::prev(past)->first)} + 1;
    }
    dense.assign(static_cast<size_t>(bound), 0);

    size_t outside = 0;
    for (const auto& indexed : glyphIndex) {
        const uint32_t entry = static_cast<uint32_t>(indexed.second - charTable) + 1;
        if (indexed.first >= 0 && static_cast<uint64_t>(indexed.first) < bound) {
            dense[static_cast<size_t>(indexed.first)] = entry;
        } else {
            ++outside;
        }
    }
    if (outside == 0) return;

    const int bits = HashBits(outside);
    sparse.assign(size_t{1} << bits, Slot{0, 0});
    sparseShift = 64 - bits;
    const size_t mask = sparse.size() - 1;
    for (const auto& indexed : glyphIndex) {
        if (indexed.first >= 0 && static_cast<uint64_t>(indexed.first) < bound) continue;
        size_t i = HashOfId(indexed.first, sparseShift);
        while (sparse[i].entry != 0) i = (i + 1) & mask;
        sparse[i] = Slot{indexed.first, static_cast<uint32_t>(indexed.second - charTable) + 1};
    }
}

const CharEntry* GlyphLookup::FindSparse(int32_t id) const noexcept {
    if (sparse.empty()) return nullptr;
    const size_t mask = sparse.size() - 1;
    for (size_t i = HashOfId(id, sparseShift);; i = (i + 1) & mask) {
        const Slot& slot = sparse[i];
        if (slot.entry == 0) return nullptr;
        if (slot.id == id) return table + (slot.entry - 1);
    }
}

size_t GlyphLookup::Bytes() const noexcept {
    return dense.capacity() * sizeof(uint32_t) + sparse.capacity() * sizeof(Slot);
}

void KerningLookup::Build(const std::multimap<int32_t, const KerningEntry*>& kerningIndex) {
    slots.clear();
    size_t used = 0;
    // Each equal range lists its pairs in descriptor order, so the first time a pair is met
    // is its first listing, the one that applies; later listings are passed over. The table
    // grows with the distinct pairs, not with the listings: a file may list one pair a
    // hundred thousand times.
    for (const auto& indexed : kerningIndex) {
        const KerningEntry& pair = *indexed.second;
        if (2 * (used + 1) > slots.size()) Grow();
        Slot* slot = Place(indexed.first, pair.second);
        if (slot->used == 0) {
            *slot = Slot{indexed.first, pair.second, pair.amount, 1};
            ++used;
        }
    }
}

void KerningLookup::Grow() {
    std::vector<Slot> old;
    old.swap(slots);
    const int bits = old.empty() ? 2 : 64 - shift + 1;  // twice the size
    slots.assign(size_t{1} << bits, Slot{0, 0, 0, 0});
    shift = 64 - bits;
    for (const Slot& slot : old) {
        if (slot.used != 0) *Place(slot.first, slot.second) = slot;
    }
}

KerningLookup::Slot* KerningLookup::Place(int32_t first, int32_t second) {
    const size_t mask = slots.size() - 1;
    size_t i = Home(first, second);
    while (slots[i].used != 0 && !(slots[i].first == first && slots[i].second == second)) {
        i = (i + 1) & mask;
    }
    return &slots[i];
}

size_t KerningLookup::Bytes() const noexcept { return slots.capacity() * sizeof(Slot); }
