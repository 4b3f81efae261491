#include "font/loaded_font.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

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

namespace {

// A page's use by a packed font's glyphs that draw something: bit n for byte n of an RGBA pixel
// that some glyph lies in alone, kWhole when some glyph lies in all its channels, or several.
constexpr uint8_t kWhole = 16;

// The uses of each page of a packed font; empty for a font that is not packed.
std::vector<uint8_t> PageUses(const FontDescriptor& font) {
    std::vector<uint8_t> uses;
    if (font.packed == 0 || font.pages <= 0) return uses;
    uses.assign(static_cast<size_t>(font.pages), 0);
    for (int32_t i = 0; i < font.charsCount; ++i) {
        const CharEntry& glyph = font.charTable[i];
        if (glyph.width <= 0 || glyph.height <= 0) continue;
        if (glyph.page < 0 || glyph.page >= font.pages) continue;
        const int byte = ChannelByte(glyph.chnl, 4);
        uses[static_cast<size_t>(glyph.page)] |=
            static_cast<uint8_t>(byte < 0 ? kWhole : 1u << byte);
    }
    return uses;
}

size_t Planes(unsigned uses) {
    size_t planes = 0;
    for (int byte = 0; byte < 4; ++byte) planes += (uses >> byte) & 1u;
    return planes;
}

// What a page of this size and channel count holds once loaded: RGBA pages of a packed font
// as the planes their glyphs use, and whole only when some glyph draws from them whole.
size_t KeptBytes(int32_t width, int32_t height, int32_t channels, unsigned uses) {
    const size_t pixels = size_t(width) * size_t(height);
    const size_t planes = channels == 4 ? Planes(uses) : 0;
    const bool whole = planes == 0 || (uses & kWhole) != 0;
    return pixels * planes + (whole ? pixels * size_t(channels) : 0);
}

// The room that the budget has left for the page at hand.
class BudgetRoom final : public PageRoom {
  public:
    BudgetRoom(size_t left, unsigned uses) : left_(left), uses_(uses) {}
    bool Fits(int32_t width, int32_t height, int32_t channels) const override {
        return KeptBytes(width, height, channels, uses_) <= left_;
    }

  private:
    size_t left_;
    unsigned uses_;
};

}  // namespace

void LoadedFont::Load(FontFiles& files, const FileName& name, const PageLookup& lookup) {
    failure.reason[0] = '\0';
    descriptor.reset(files.ReadDescriptor(name, &failure));
    if (!descriptor) return;

    const std::vector<uint8_t> uses = PageUses(*descriptor);
    const int32_t pages = descriptor->pages;
    if (pages > 0) pageImages.reserve(static_cast<size_t>(pages));
    if (pages > 0) pageSources.reserve(static_cast<size_t>(pages));
    for (int32_t i = 0; i < pages; ++i) {
        const unsigned use = uses.empty() ? 0 : uses[size_t(i)];
        const BudgetRoom room(kPagesMaxBytes - pageBytes, use);
        PageImage image{0, 0, 0, nullptr};
        uint8_t source = kNoPageSource;
        const std::vector<FileName> candidates =
            PageCandidates(lookup, descriptor->pageTable[i].file);
        for (size_t c = 0; c < candidates.size() && c < kNoPageSource; ++c) {
            image = files.ReadPage(candidates[c], room);
            if (RefusedForRoom(image)) break;
            if (image.pixels != nullptr) {
                source = static_cast<uint8_t>(c);
                break;
            }
        }
        pageImages.push_back(image);
        pageSources.push_back(source);
        Keep(size_t(i), use);
    }

    BuildIndexes();
    FindInkRects();
}

void LoadedFont::FindInkRects() {
    inkRects.clear();
    const int32_t count = descriptor->charsCount;
    if (pageBytes == 0 || count <= 0) return;
    size_t reads = kInkReadsPerByte * pageBytes + kInkFreeReads;
    bool smaller = false;  // whether any glyph's covered part is smaller than its rectangle
    inkRects.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const CharEntry& glyph = descriptor->charTable[i];
        InkRect& ink = inkRects[static_cast<size_t>(i)];
        ink = InkRect{0, 0, 0, 0};
        const PageImage* page = PageOf(glyph);
        if (page == nullptr) continue;  // drawn from no page: nothing is read
        // Found in 64 bits, as x + width may pass 32; once not empty, it lies in the page.
        const PageRect whole = ClipToPage(glyph, *page);
        if (whole.Empty()) continue;
        const InkRect inside{static_cast<int32_t>(whole.left), static_cast<int32_t>(whole.top),
                             static_cast<int32_t>(whole.right), static_cast<int32_t>(whole.bottom)};
        const size_t cost = InkReads(inside);
        if (cost > reads) {  // past the budget: the whole rectangle is read when drawn
            ink = inside;
            continue;
        }
        reads -= cost;
        ink = FindInk(*page, inside);
        smaller = smaller || ink.left != inside.left || ink.top != inside.top ||
                  ink.right != inside.right || ink.bottom != inside.bottom;
    }
    if (!smaller) std::vector<InkRect>().swap(inkRects);
}

void LoadedFont::Keep(size_t page, unsigned use) {
    PageImage& image = pageImages[page];
    if (RefusedForRoom(image)) {
        pagesOverBudget.push_back(PageOverBudget{
            page, KeptBytes(image.width, image.height, image.channels, use), pageBytes});
        return;
    }
    if (image.pixels == nullptr) return;
    const unsigned planes = image.channels == 4 ? use & 15u : 0;
    if (planes != 0 && !MakeChannelPlanes(page, planes)) {
        // Without its planes the page would draw its glyphs on top of each other.
        free_page_image(image.pixels);
        image = PageImage{0, 0, 0, nullptr};
        pageSources[page] = kNoPageSource;
        return;
    }
    pageBytes += KeptBytes(image.width, image.height, image.channels, use);
    if (planes != 0 && (use & kWhole) == 0 && !keepWholePages) {
        free_page_image(image.pixels);  // every glyph on it draws from a plane
        image.pixels = nullptr;
    }
}

bool LoadedFont::MakeChannelPlanes(size_t page, unsigned bytes) {
    const PageImage& image = pageImages[page];
    const size_t pixels = size_t(image.width) * size_t(image.height);
    ChannelPlanes made;
    made.storage.reset(new (std::nothrow) unsigned char[Planes(bytes) * pixels]);
    if (made.storage == nullptr) return false;
    unsigned char* next = made.storage.get();
    for (int byte = 0; byte < 4; ++byte) {
        made.byByte[byte] = PageImage{0, 0, 0, nullptr};
        if (((bytes >> byte) & 1u) == 0) continue;
        made.byByte[byte] = PageImage{image.width, image.height, 1, next};
        const unsigned char* from = image.pixels + byte;
        for (size_t i = 0; i < pixels; ++i) next[i] = from[4 * i];
        next += pixels;
    }
    if (planeSlots.empty()) planeSlots.assign(static_cast<size_t>(descriptor->pages), 0);
    channelPlanes.push_back(std::move(made));
    planeSlots[page] = static_cast<uint32_t>(channelPlanes.size());
    return true;
}

namespace {

// Whether key goes just before position in the ordered index, keeping the order: where
// emplace_hint and try_emplace put it in constant time.
template <typename Index>
bool BelongsBefore(const Index& index, typename Index::iterator position, int32_t key) {
    return (position == index.end() || key <= position->first) &&
           (position == index.begin() || std::prev(position)->first < key);
}

// The order in which BuildIndexes takes a table's entries, from the end: by key, and of equal
// keys by position. Tables out of order (real fonts list their kerning pairs in any order) are
// sorted first, so that every insertion still goes next to the one before and needs no search
// of the index, whatever the order of the file. Each entry of the order is its key, made
// unsigned in the same order, above its position (KeyOfOrder, PositionOfOrder); empty when
// the table is in order already, as most are. A radix sort, a byte of the key at a time from
// the lowest, each pass stable, and none for a byte that all keys share.
template <typename Entry, typename KeyOf>
std::vector<uint64_t> OrderByKey(const Entry* table, int32_t count, KeyOf keyOf) {
    std::vector<uint64_t> order;
    bool inOrder = true;
    for (int32_t i = 1; i < count && inOrder; ++i) {
        inOrder = keyOf(table[i - 1]) <= keyOf(table[i]);
    }
    if (inOrder) return order;

    // The keys in table order, and which of their bytes differ from one key to another: only
    // those are sorted by. Counting the others would add one to the same count key after key,
    // each addition waiting for the one before.
    const size_t n = static_cast<size_t>(count);
    order.resize(n);
    const uint32_t firstKey = static_cast<uint32_t>(keyOf(table[0])) ^ 0x80000000u;
    uint32_t differing = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t key = static_cast<uint32_t>(keyOf(table[i])) ^ 0x80000000u;
        order[i] = uint64_t{key} << 32 | i;
        differing |= key ^ firstKey;
    }
    std::unique_ptr<uint64_t[]> sorted(new uint64_t[n]);
    uint64_t* keys = order.data();
    uint64_t* into = sorted.get();
    for (int byte = 0; byte < 4; ++byte) {
        if ((differing >> 8 * byte & 0xFF) == 0) continue;
        const int shift = 32 + 8 * byte;
        size_t start[256] = {};
        for (size_t i = 0; i < n; ++i) ++start[keys[i] >> shift & 0xFF];
        size_t sum = 0;
        for (size_t b = 0; b < 256; ++b) sum += std::exchange(start[b], sum);
        for (size_t i = 0; i < n; ++i) into[start[keys[i] >> shift & 0xFF]++] = keys[i];
        std::swap(keys, into);
    }
    if (keys != order.data()) std::copy(keys, keys + n, order.begin());
    return order;
}

int32_t KeyOfOrder(uint64_t entry) {
    return static_cast<int32_t>(static_cast<uint32_t>(entry >> 32) ^ 0x80000000u);
}
int32_t PositionOfOrder(uint64_t entry) { return static_cast<int32_t>(entry & 0xFFFFFFFFu); }

int64_t Magnitude(int32_t value) { return value < 0 ? -int64_t{value} : int64_t{value}; }

}  // namespace

// The indexes are built from the end of the tables, in the order OrderByKey gives: of equal ids
// the last glyph wins, which is the first one met, so no entry is ever replaced; and each pair
// goes first in its equal range, which so lists its pairs in descriptor order. In that order
// each insertion's place is next to the one before and costs no search. The kerning hash takes
// the pairs in descriptor order, whatever the order of the index.
void LoadedFont::BuildIndexes() {
    const CharEntry* glyphs = descriptor->charTable;
    const int32_t glyphCount = descriptor->charsCount;
    const std::vector<uint64_t> glyphOrder =
        OrderByKey(glyphs, glyphCount, [](const CharEntry& glyph) { return glyph.id; });
    largestGlyphValue = 0;
    int64_t largestAdvance = 0;
    glyphLookup.Start(glyphs, glyphCount);
    auto glyphPlace = glyphIndex.end();
    for (int32_t k = glyphCount; k-- > 0;) {
        const int32_t i =
            glyphOrder.empty() ? k : PositionOfOrder(glyphOrder[static_cast<size_t>(k)]);
        const CharEntry* glyph = &glyphs[i];
        largestGlyphValue = std::max({largestGlyphValue, Magnitude(glyph->x), Magnitude(glyph->y),
                                      Magnitude(glyph->width), Magnitude(glyph->height),
                                      Magnitude(glyph->xoffset), Magnitude(glyph->yoffset)});
        largestAdvance = std::max(largestAdvance, Magnitude(glyph->xadvance));
        if (!BelongsBefore(glyphIndex, glyphPlace, glyph->id)) {
            glyphPlace = glyphIndex.lower_bound(glyph->id);
        }
        glyphPlace = glyphIndex.try_emplace(glyphPlace, glyph->id, glyph);
        if (glyphPlace->second == glyph) glyphLookup.Add(i);
    }

    // The hash in descriptor order, from the end: of the listings of one pair, the first one is
    // set last, and so is the one answered. Its slots are where the time goes: each is asked
    // for well before it is set.
    constexpr int32_t kAhead = 16;
    const KerningEntry* pairs = descriptor->kerningTable;
    const int32_t pairCount = descriptor->kerningsCount;
    kerningLookup.Start(pairs, pairCount);
    int64_t largestAmount = 0;
    for (int32_t i = pairCount; i-- > 0;) {
        if (i >= kAhead) kerningLookup.Prefetch(pairs[i - kAhead].first, pairs[i - kAhead].second);
        kerningLookup.Set(pairs[i].first, pairs[i].second, pairs[i].amount);
        largestAmount = std::max(largestAmount, Magnitude(pairs[i].amount));
    }
    largestPenStep = largestAdvance + largestAmount;

    // The index reads nothing of a pair but its first, which the order holds.
    const std::vector<uint64_t> pairOrder =
        OrderByKey(pairs, pairCount, [](const KerningEntry& pair) { return pair.first; });
    auto pairPlace = kerningIndex.end();
    for (int32_t k = pairCount; k-- > 0;) {
        int32_t i = k, first = 0;
        if (pairOrder.empty()) {
            first = pairs[i].first;
        } else {
            i = PositionOfOrder(pairOrder[static_cast<size_t>(k)]);
            first = KeyOfOrder(pairOrder[static_cast<size_t>(k)]);
        }
        if (!BelongsBefore(kerningIndex, pairPlace, first)) {
            pairPlace = kerningIndex.lower_bound(first);
        }
        pairPlace = kerningIndex.emplace_hint(pairPlace, first, &pairs[i]);
    }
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

void GlyphLookup::Start(const CharEntry* charTable, int32_t count) {
    table = charTable;
    dense.clear();
    sparse.clear();
    sparseUsed = 0;
    sparseShift = 64;
    if (count <= 0) return;

    // The dense table reaches one past the largest id below a cap: no more than 8 slots per
    // glyph entry, and no further than the last code point a text can hold.
    const uint64_t cap = std::min(uint64_t{8} * static_cast<uint64_t>(count), uint64_t{0x110000});
    // The hash is sized for the ids outside the dense table at once. Runs of one id count
    // once: the distinct ids are no more than the runs, and a file repeating one id on every
    // line must not make a table for every line.
    uint64_t bound = 0;
    size_t outside = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = charTable[i].id;
        if (id >= 0 && static_cast<uint64_t>(id) < cap) {
            bound = std::max(bound, static_cast<uint64_t>(id) + 1);
        } else if (i == 0 || id != charTable[i - 1].id) {
            ++outside;
        }
    }
    dense.assign(static_cast<size_t>(bound), 0);
    if (outside > 0) ResizeSparse(HashBits(outside));
}

void GlyphLookup::Add(int32_t position) {
    const int32_t id = table[position].id;
    const uint32_t entry = static_cast<uint32_t>(position) + 1;
    const uint32_t key = static_cast<uint32_t>(id);  // negative ids come out too large
    if (key < dense.size()) {
        if (dense[key] == 0) dense[key] = entry;
        return;
    }
    if (2 * (sparseUsed + 1) > sparse.size()) {
        ResizeSparse(sparse.empty() ? 2 : 64 - sparseShift + 1);  // twice the size
    }
    Slot* slot = PlaceSparse(id);
    if (slot->entry == 0) {
        *slot = Slot{id, entry};
        ++sparseUsed;
    }
}

void GlyphLookup::ResizeSparse(int bits) {
    std::vector<Slot> old;
    old.swap(sparse);
    sparse.assign(size_t{1} << bits, Slot{0, 0});
    sparseShift = 64 - bits;
    for (const Slot& slot : old) {
        if (slot.entry != 0) *PlaceSparse(slot.id) = slot;
    }
}

GlyphLookup::Slot* GlyphLookup::PlaceSparse(int32_t id) {
    const size_t mask = sparse.size() - 1;
    size_t i = HashOfId(id, sparseShift);
    while (sparse[i].entry != 0 && sparse[i].id != id) i = (i + 1) & mask;
    return &sparse[i];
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

void KerningLookup::Start(const KerningEntry* kerningTable, int32_t count) {
    slots.clear();
    filter.clear();
    pairs = 0;
    shift = 64;
    // Sized at once for no fewer pairs than the table holds distinct ones: no more than its
    // runs of one pair, which a file listing one pair over and over has just one of.
    size_t runs = 0;
    for (int32_t i = 0; i < count; ++i) {
        const KerningEntry& pair = kerningTable[i];
        if (i == 0 || pair.first != kerningTable[i - 1].first ||
            pair.second != kerningTable[i - 1].second) {
            ++runs;
        }
    }
    if (runs > 0) Resize(HashBits(runs));
}

void KerningLookup::Set(int32_t first, int32_t second, int32_t amount) {
    if (2 * (pairs + 1) > slots.size()) Grow();
    Slot* slot = Place(first, second);
    if (slot->used == 0) ++pairs;
    *slot = Slot{first, second, amount, 1};
    Mark(Product(first, second));
}

void KerningLookup::Resize(int bits) {
    std::vector<Slot> old;
    old.swap(slots);
    slots.assign(size_t{1} << bits, Slot{0, 0, 0, 0});
    shift = 64 - bits;
    const int filterBits = std::min(bits + 2, 32);
    filter.assign(filterBits > 5 ? size_t{1} << (filterBits - 5) : 1, 0);  // 32 bits a word
    filterShift = 32 - filterBits;
    for (const Slot& slot : old) {
        if (slot.used == 0) continue;
        *Place(slot.first, slot.second) = slot;
        Mark(Product(slot.first, slot.second));
    }
}

int32_t KerningLookup::Probe(int32_t first, int32_t second, uint64_t product) const noexcept {
    const size_t mask = slots.size() - 1;
    for (size_t i = static_cast<size_t>(product >> shift);; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.used == 0) return 0;
        if (slot.first == first && slot.second == second) return slot.amount;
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

size_t KerningLookup::Bytes() const noexcept {
    return slots.capacity() * sizeof(Slot) + filter.capacity() * sizeof(uint32_t);
}
