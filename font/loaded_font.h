// One font as the renderer uses it: the parsed descriptor, its decoded page images, and lookup
// indexes over the descriptor's glyphs and kerning pairs. Built once by Load, read-only after.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 2
#error "font/ sits above the code that includes it"
#endif

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "descriptor/descriptor_reader.h"
#include "font/font_files.h"
#include "font/ink_rect.h"
#include "font/node_arena.h"
#include "font/packed_channels.h"
#include "font/page_paths.h"
#include "font/page_rect.h"

struct DescriptorFree {
    void operator()(FontDescriptor* descriptor) const noexcept { free_font_descriptor(descriptor); }
};

// Answers what glyphIndex answers, in constant time. Filled in the same pass as glyphIndex and
// never changed after the load, so the two cannot disagree. Ids from 0 up to a bound go through
// a dense table; the others (negative ones, ids past the bound) through a small open-addressing
// hash. The bound allows at most 8 slots per glyph entry, so a short descriptor naming one large
// id cannot make a large table. Entries are positions in the descriptor's charTable plus 1; 0 is
// none.
class GlyphLookup {
  public:
    // Empties the lookup and sizes it for the count glyphs of charTable.
    void Start(const CharEntry* charTable, int32_t count);

    // Answers the glyph at this position of charTable for its id, unless the id has one already.
    void Add(int32_t position);

    // The glyph glyphIndex holds under id, or null.
    LW_GLYPH_STEP const CharEntry* Find(int32_t id) const noexcept {
        const uint32_t key = static_cast<uint32_t>(id);  // negative ids come out too large
        if (key < dense.size()) {
            const uint32_t entry = dense[key];
            return entry == 0 ? nullptr : table + (entry - 1);
        }
        return FindSparse(id);
    }

    // Memory held, in bytes.
    size_t Bytes() const noexcept;

  private:
    struct Slot {
        int32_t id;
        uint32_t entry;  // 0: the slot is free
    };

    const CharEntry* FindSparse(int32_t id) const noexcept;
    void ResizeSparse(int bits);
    Slot* PlaceSparse(int32_t id);  // the id's slot, or the free one it would take

    const CharEntry* table = nullptr;  // the descriptor's charTable; owns nothing
    std::vector<uint32_t> dense;       // by id
    std::vector<Slot> sparse;          // power-of-two size, at most half full; or empty
    size_t sparseUsed = 0;
    int sparseShift = 64;
};

// Answers what a walk of kerningIndex answers: the amount of the first pair listed with these
// first and second values, else 0. Filled in the same pass as kerningIndex and never changed
// after the load: an open-addressing hash of every distinct pair, which grows with the distinct
// pairs, not with the listings (a file may list one pair a hundred thousand times).
class KerningLookup {
  public:
    // Empties the lookup and sizes it for the distinct pairs among the count of kerningTable.
    void Start(const KerningEntry* kerningTable, int32_t count);

    // Answers amount for the pair from now on, in place of what it answered before.
    void Set(int32_t first, int32_t second, int32_t amount);

    // Asks the processor for the pair's first slot, for a Set soon after.
    void Prefetch(int32_t first, int32_t second) const noexcept {
        if (!slots.empty()) __builtin_prefetch(&slots[Home(first, second)], 1);
    }

    // Most neighbours in a text are no pair: the filter says so for most of them without
    // reading the slots, which are too many to stay in the nearest cache, and without a call.
    LW_GLYPH_STEP int32_t Amount(int32_t first, int32_t second) const noexcept {
        if (filter.empty()) return 0;
        const uint64_t product = Product(first, second);
        const uint32_t bit = FilterBit(product);
        if ((filter[bit / 32] >> (bit % 32) & 1u) == 0) return 0;
        return Probe(first, second, product);
    }

    size_t Bytes() const noexcept;

  private:
    struct Slot {
        int32_t first;
        int32_t second;
        int32_t amount;
        int32_t used;  // 0: the slot is free
    };

    static uint64_t Product(int32_t first, int32_t second) noexcept {
        const uint64_t key =
            uint64_t{static_cast<uint32_t>(first)} << 32 | static_cast<uint32_t>(second);
        return key * 0x9E3779B97F4A7C15u;
    }
    // A pair's slot is the product's top bits. Its filter bit is taken from the product's high
    // 32 bits alone, which on 32-bit x86 are one register, shifted once.
    uint32_t FilterBit(uint64_t product) const noexcept {
        return static_cast<uint32_t>(product >> 32) >> filterShift;
    }
    size_t Home(int32_t first, int32_t second) const noexcept {
        return static_cast<size_t>(Product(first, second) >> shift);
    }
    void Mark(uint64_t product) noexcept {
        const uint32_t bit = FilterBit(product);
        filter[bit / 32] |= 1u << (bit % 32);
    }
    // The slots' answer, once the filter has let the pair through.
    int32_t Probe(int32_t first, int32_t second, uint64_t product) const noexcept;

    void Resize(int bits);
    void Grow() { Resize(slots.empty() ? 2 : 64 - shift + 1); }  // twice the size
    Slot* Place(int32_t first, int32_t second);  // the pair's slot, or the free one it would take

    std::vector<Slot> slots;       // power-of-two size, at most half full; or empty
    std::vector<uint32_t> filter;  // a bit set for every pair: 4 bits a slot, at most 2^32
    size_t pairs = 0;              // slots in use
    int shift = 64;
    int filterShift = 32;
};

class LoadedFont {
  public:
    LoadedFont() = default;
    ~LoadedFont();
    LoadedFont(const LoadedFont&) = delete;
    LoadedFont& operator=(const LoadedFont&) = delete;

    // Reads basePath + file and the page images it names, as local files. Afterwards descriptor
    // is non-null exactly when the descriptor file was read; missing pages do not fail the load.
    void Load(const char* file);

    // Reads the descriptor at `name` through `files`, then each page it names at the first of
    // its candidates (PageCandidates with `lookup`) that yields an image. Called on a font that
    // holds nothing yet; afterwards as above.
    void Load(FontFiles& files, const FileName& name, const PageLookup& lookup);

    // The page entry that the glyph's page number names, decoded or not; null when it names
    // none of the font's pages.
    const PageImage* PageEntryOf(const CharEntry& glyph) const noexcept {
        if (glyph.page < 0 || static_cast<size_t>(glyph.page) >= pageImages.size()) return nullptr;
        return &pageImages[static_cast<size_t>(glyph.page)];
    }

    // The decoded page that the glyph is drawn from, or null when its page number names no
    // page or its page could not be read. A glyph of a packed font that lies in one channel of
    // an RGBA page (packed_channels.h) is drawn from that channel's plane, a grey page.
    const PageImage* PageOf(const CharEntry& glyph) const noexcept {
        const PageImage* page = PageEntryOf(glyph);
        if (page == nullptr) return nullptr;
        if (!planeSlots.empty()) {
            const int channel = GlyphChannelByte(*descriptor, glyph, page->channels);
            if (channel >= 0) {
                const uint32_t slot = planeSlots[static_cast<size_t>(glyph.page)];
                if (slot == 0) return nullptr;
                const PageImage& plane = channelPlanes[slot - 1].byByte[channel];
                return plane.pixels != nullptr ? &plane : nullptr;
            }
        }
        return page->pixels != nullptr ? page : nullptr;
    }

    std::unique_ptr<FontDescriptor, DescriptorFree> descriptor;  // owned; null = not loaded
    // Why the descriptor was not loaded, when it opened but did not read; else empty.
    DescriptorFailure failure{};
    std::string basePath;               // prepended to every file name, no separator added
    std::vector<PageImage> pageImages;  // one per page entry, same positions
    // For each page, the position in its PageCandidates list of the file its image was read
    // from, or kNoPageSource when none gave one. One byte a page: a font may have as many
    // pages as its file has lines.
    static constexpr uint8_t kNoPageSource = 0xFF;
    std::vector<uint8_t> pageSources;

    // All the pages of one font together hold at most this much, their channel planes
    // included. Each page is bounded on its own (page_decoder.h), yet a font of many small
    // files that each decode to the most a page may be would take gigabytes. A page that
    // would pass the budget is not decoded, or not kept: it is a missing page, whose entry in
    // pageImages keeps the size it was refused for (RefusedForRoom), and the pages after it
    // are still read.
    static constexpr size_t kPagesMaxBytes = size_t{512} << 20;
    size_t pageBytes = 0;  // held by the decoded pages and their planes, as the plug-in keeps them
    struct PageOverBudget {
        size_t page;        // position in pageImages
        size_t bytes;       // what it would have held, its planes included
        size_t heldBefore;  // pageBytes when it was read
    };
    std::vector<PageOverBudget> pagesOverBudget;  // in page order

    // The single channels that a packed font's glyphs lie in, each taken out of its RGBA page
    // as a grey page of its own: a glyph then draws from its channel as from any grey page,
    // smoothed and in page colours too, and no other glyph's pixels show through. An RGBA
    // page none of whose glyphs draws from all its channels is then let go: its pageImages
    // entry keeps its size with null pixels, and its planes hold no more than it did.
    struct ChannelPlanes {
        PageImage byByte[4];  // by the byte of an RGBA pixel; pixels null for a channel unused
        std::unique_ptr<unsigned char[]> storage;  // the planes in use, one after another
    };
    // For each page, 0, or 1 + the position in channelPlanes of its planes. Empty when no
    // page has planes, as for every font that is not packed.
    std::vector<uint32_t> planeSlots;
    std::vector<ChannelPlanes> channelPlanes;
    // Set before Load by the tools, which look at each page as its file holds it: packed pages
    // are kept whole beside their planes, though counted as the plug-in keeps them.
    bool keepWholePages = false;

    // The nodes of the two indexes. Declared before the indexes, which must go first.
    NodeArena glyphNodes;
    NodeArena pairNodes;
    // By id; points into charTable, owns nothing.
    ArenaMap<int32_t, const CharEntry*> glyphIndex{NodeAllocator<char>(&glyphNodes)};
    // By first, in descriptor order; points into kerningTable, owns nothing.
    ArenaMultimap<int32_t, const KerningEntry*> kerningIndex{NodeAllocator<char>(&pairNodes)};

    // Built with the two indexes: the same answers, faster.
    GlyphLookup glyphLookup;
    KerningLookup kerningLookup;

    // Bounds over every glyph and pair of the descriptor, found with the indexes, so that
    // drawing can tell when all the coordinates of a line fit in 32 bits: the largest
    // magnitude of any glyph's page position, size and offsets, and the most the pen can move
    // for one glyph (the largest advance and the largest kerning amount together).
    int64_t largestGlyphValue = 0;
    int64_t largestPenStep = 0;

    // For each glyph of charTable, by position, the part of its rectangle inside the page it
    // is drawn from (PageOf) that holds its covered pixels (ink_rect.h): all that drawing need
    // read. Empty when no glyph's covered part is smaller than its rectangle inside its page.
    std::vector<InkRect> inkRects;
    // Finding them reads at most this many page pixels for each byte the pages hold
    // (pageBytes), and kInkFreeReads more: a descriptor may name the whole page as the
    // rectangle of every one of its glyphs. The glyphs past the budget keep their whole
    // rectangle.
    static constexpr size_t kInkReadsPerByte = 4;
    static constexpr size_t kInkFreeReads = size_t{1} << 20;

    // The glyph's part that inkRects holds, or null when it holds none. The glyph must be an
    // entry of this font's charTable, as the indexes give.
    LW_GLYPH_STEP const InkRect* InkRectOf(const CharEntry& glyph) const noexcept {
        if (inkRects.empty()) return nullptr;
        return &inkRects[static_cast<size_t>(&glyph - descriptor->charTable)];
    }

  private:
    void BuildIndexes();
    void FindInkRects();
    // Takes out of the page at this position the planes of the channels in `bytes` (bit n for
    // byte n); false when there is no memory for them.
    bool MakeChannelPlanes(size_t page, unsigned bytes);
    // Keeps the page just read as its glyphs use it (PageUses in loaded_font.cpp), or notes it
    // as left out for the budget.
    void Keep(size_t page, unsigned use);
};
