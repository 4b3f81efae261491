// The blocks of smoothed and page-colour rows, written once for every instruction set: this file
// is included by render/glyph_rows_styled.h once per set, each time inside a namespace of its
// own (sse2, avx2) and with LW_MIX naming the set's target, so that each copy is compiled for
// its own instructions alone. The vector operations come in as Ops, a type that
// glyph_rows_styled.h defines for each vector width: Ops::V is its vector of Ops::kPixels
// pixels. No include guard: the second inclusion is meant.
//
// The mixing works on the bytes of a pixel in two halves, each byte widened to 16 bits: the
// even bytes (blue and red) and the odd ones (green and alpha), so that the coverage spread
// once over each pixel's two halves serves both.

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 3
#error "render/ sits above the code that includes it"
#endif

#if !defined(LW_MIX)
#error "render/glyph_rows_mix.h is included by render/glyph_rows_styled.h, which names its target"
#endif

// A block's page bytes as one vector: for pages of one and two channels the low bytes hold all
// the block's bytes (with AVX2 both 128-bit lanes do), for four each pixel's bytes are in place.
template <typename Ops, int Channels>
LW_MIX inline typename Ops::V LoadPage(const unsigned char* source) {
    static_assert(Channels != 3, "three-channel pages take the plain loop");
    if constexpr (Channels == 1) return Ops::LoadBytes8(source);
    if constexpr (Channels == 2) return Ops::LoadBytes16(source);
    return Ops::Load(source);
}

// For Ops with a byte shuffle: a shuffle of LoadPage's vector that gives byte b of each pixel
// the page byte from[b] of that pixel's page pixel, or 0 where from[b] is negative.
template <typename Ops, int Channels>
LW_MIX inline typename Ops::V PixelShuffle(int8_t b0, int8_t b1, int8_t b2, int8_t b3) {
    const int8_t from[4] = {b0, b1, b2, b3};
    // Where lane 1's pixels start in its copy of the bytes: 4 pixels on, except on four
    // channels, whose lanes were loaded apart.
    const int laneStart = Channels == 4 ? 0 : 4 * Channels;
    int8_t bytes[32] = {};
    for (int lane = 0; lane < int{sizeof(typename Ops::V)} / 16; ++lane) {
        for (int pixel = 0; pixel < 4; ++pixel) {
            for (int b = 0; b < 4; ++b) {
                bytes[lane * 16 + pixel * 4 + b] =
                    from[b] < 0
                        ? int8_t{-1}
                        : static_cast<int8_t>(lane * laneStart + pixel * Channels + from[b]);
            }
        }
    }
    typename Ops::V pattern;
    std::memcpy(&pattern, bytes, sizeof pattern);
    return pattern;
}

// What every block of a span shares, made once per span. Few on purpose: 32-bit x86 has eight
// vector registers, and each constant more is one more load from the stack in every block.
template <typename Ops, int Channels>
struct StyledConstants {
    using V = typename Ops::V;
    V colour;      // the text colour's pixel in every lane
    V evenColour;  // the colour's blue and red, 16 bits each
    V oddColour;   // its green and alpha
    // With a byte shuffle, the shuffles of the page bytes that SpreadPage takes.
    V coverageTo16;  // coverage into each 16-bit half of the pixel,
    V evenPage;      // the page pixel's own blue and red, and its green, 16 bits each
    V oddPage;
    // With a byte shuffle, the tint's multipliers (kTintMultipliers) of the colour's blue and
    // red, and of its green, 16 bits each.
    V evenTint;
    V oddTint;
};

template <typename Ops, int Channels>
LW_MIX inline StyledConstants<Ops, Channels> MakeStyledConstants(uint32_t colour) {
    using V = typename Ops::V;
    const V colours = Ops::Set32(colour);
    StyledConstants<Ops, Channels> constants{};
    constants.colour = colours;
    constants.evenColour = Ops::And(colours, Ops::Set32(0x00FF00FF));
    constants.oddColour = Ops::template Right16<8>(colours);
    if constexpr (Ops::kShuffles) {
        const int8_t c = Channels - 1;  // the coverage byte; four channels keep it in place
        constants.coverageTo16 = PixelShuffle<Ops, Channels>(c, -1, c, -1);
        const auto multiplier = [colour](int shift) {
            return static_cast<uint32_t>(
                static_cast<uint16_t>(kTintMultipliers.of[(colour >> shift) & 0xFFu]));
        };
        constants.evenTint = Ops::Set32(multiplier(16) << 16 | multiplier(0));
        constants.oddTint = Ops::Set32(multiplier(8));
        if constexpr (Channels == 2) {  // grey: the same byte for all three
            constants.evenPage = PixelShuffle<Ops, Channels>(0, -1, 0, -1);
            constants.oddPage = constants.evenPage;
        } else {  // red, green, blue on the page; blue, green, red in a pixel
            constants.evenPage = PixelShuffle<Ops, Channels>(2, -1, 0, -1);
            constants.oddPage = PixelShuffle<Ops, Channels>(1, -1, -1, -1);
        }
    }
    return constants;
}

template <typename Ops, int Channels>
LW_MIX inline PageSpread<Ops> SpreadPage(typename Ops::V page,
                                         const StyledConstants<Ops, Channels>& constants) {
    if constexpr (Ops::kShuffles) {
        PageSpread<Ops> spread;
        spread.coverage16 = Ops::Shuffle(page, constants.coverageTo16);
        spread.evenPage = Ops::Shuffle(page, constants.evenPage);
        spread.oddPage = Ops::Shuffle(page, constants.oddPage);
        return spread;
    } else {
        return SpreadSse2<Channels>(page);
    }
}

// (page · colour + 127) / 255 for each 16-bit byte: for x = page · colour + 128 (at most
// 65153), x / 255 rounded down is (x · 257) >> 16.
template <typename Ops>
LW_MIX inline typename Ops::V Tint16(typename Ops::V page16, typename Ops::V colour16) {
    const typename Ops::V x = Ops::Add16(Ops::MulLow16(page16, colour16), Ops::Set16(128));
    return Ops::MulHighUnsigned16(x, Ops::Set16(257));
}

// One byte of ink mixed over one of the destination in each 16-bit lane, the answer in the low
// byte and 0 above it. The rule (ink · k + destination · (256 − k)) >> 8 with k = c + 1 is
// ink + ⌊(destination − ink) · j / 256⌋ with j = 255 − c, as ink · 256 has no remainder; the
// signed high product of 2 · (destination − ink) (within ±510) and 128 · j (at most 32640)
// is that quotient, rounded down as the shift rounds it.
template <typename Ops>
LW_MIX inline typename Ops::V Mix16(typename Ops::V ink, typename Ops::V under,
                                    typename Ops::V j128) {
    const typename Ops::V difference = Ops::Sub16(under, ink);
    return Ops::Add16(Ops::MulHigh16(Ops::Add16(difference, difference), j128), ink);
}

// A block of destination pixels drawn: what the plain loop would leave in them. OpaqueInk:
// the ink's alpha is 0xFF, so that coverage 255, which mixes to the ink's red, green and blue
// with alpha max(destination, 255), needs no case of its own. Coverage 0 does not mix to the
// destination (k is 1, not 0); those pixels are kept as they were.
template <typename Ops, int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
LW_MIX inline typename Ops::V MixSpread(const PageSpread<Ops>& spread, typename Ops::V pixels,
                                        const StyledConstants<Ops, Channels>& constants) {
    static_assert(Smooth || PageColours, "solid drawing takes glyph_rows.h");
    using V = typename Ops::V;
    const V lowBytes = Ops::Set32(0x00FF00FF);
    const V c = spread.coverage16;  // c in the low byte of both halves of each pixel
    const V uncovered = Ops::Equal32(c, Ops::Zero());

    // The ink's two halves, with page colours.
    V evenInk = constants.evenColour, oddInk = constants.oddColour;
    if constexpr (PageColours && Ops::kShuffles) {
        evenInk = Ops::MulHighRound16(spread.evenPage, constants.evenTint);
        oddInk = Ops::MulHighRound16(spread.oddPage, constants.oddTint);
    } else if constexpr (PageColours) {
        evenInk = Tint16<Ops>(spread.evenPage, constants.evenColour);
        oddInk = Tint16<Ops>(spread.oddPage, constants.oddColour);
    }
    if constexpr (!Smooth) {
        const V oddBytes = Ops::Set16(static_cast<int16_t>(0xFF00));
        V ink = Ops::Select(evenInk, Ops::template Left16<8>(oddInk), oddBytes);
        ink = Ops::Select(ink, constants.colour, Ops::Set32(0xFF000000u));
        return Ops::Select(ink, pixels, uncovered);
    } else {
        // Over the transparent colour j = 0, which leaves the ink itself, and the alpha is c
        // over alpha 0. The colour is compared with the alpha byte shifted out.
        const V transparent = Ops::Equal32(Ops::template Left32<8>(pixels),
                                           Ops::Set32(pixel_blend::kTransparentRgb << 8));
        const V j128 = Ops::AndNot(transparent, Ops::template Left16<7>(Ops::Xor(c, lowBytes)));
        const V oddUnder = Ops::template Right16<8>(pixels);
        const V evenMixed = Mix16<Ops>(evenInk, Ops::And(pixels, lowBytes), j128);
        const V oddMixed = Mix16<Ops>(oddInk, oddUnder, j128);
        // Alpha: the larger of the destination's and c, in the low byte of the pixel's high
        // half as the odd bytes hold it; the ink's own where c is 255.
        V alpha = Ops::Max16(Ops::AndNot(transparent, oddUnder), c);
        if constexpr (!OpaqueInk) {
            alpha = Ops::Select(alpha, constants.oddColour, Ops::Equal32(c, lowBytes));
        }
        const V odd = Ops::template Left16<8>(Ops::HighHalves(oddMixed, alpha));
        return Ops::Select(Ops::Or(evenMixed, odd), pixels, uncovered);
    }
}

template <typename Ops, int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
LW_MIX inline typename Ops::V MixBlock(typename Ops::V page, typename Ops::V pixels,
                                       const StyledConstants<Ops, Channels>& constants) {
    return MixSpread<Ops, Channels, Smooth, PageColours, OpaqueInk>(
        SpreadPage<Ops, Channels>(page, constants), pixels, constants);
}

// Whether none of 4 page pixels is covered: such a block leaves its pixels as they are. A
// quarter to a third of the blocks of 4 of anti-aliased glyphs are (the holes of the letters,
// the rows above and below a stem), enough to pay for the test in blocks of 4, not of 8.
template <int Channels>
LW_MIX inline bool Uncovered4(const unsigned char* source) {
    return (_mm_movemask_epi8(Uncovered<Channels, 4>(source)) & 0xF) == 0xF;
}

template <typename Ops, int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
LW_MIX inline typename Ops::V StyledBlock(const unsigned char* source,
                                          const unsigned char* destination,
                                          const StyledConstants<Ops, Channels>& constants) {
    return MixBlock<Ops, Channels, Smooth, PageColours, OpaqueInk>(
        LoadPage<Ops, Channels>(source), Ops::Load(destination), constants);
}

// The last block of a row that does not end on a block: how it is drawn (LastBlock).
// Overlapping: it ends at the row's end and overlaps the blocks before it. Blending is not
// idempotent, so a pixel must not be blended twice: that block is computed from the pixels as
// they were before the row was drawn, before any store, so the two blocks compute the same value
// for a pixel they share. PastEnd: it starts where the whole blocks end and reads and writes on
// past the row, into the room the span has there (GlyphSpan::room); its pixels past the row are
// taken as uncovered, so they are written back as they were read.
//
// Rows of at least one block, or of fewer with room past them: blocks of Ops::kPixels from the
// row's start and the last one. Counts are of the machine's own width: 64-bit ones would take
// two registers each on 32-bit x86.
template <typename Ops, LastBlock Last, int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
LW_MIX void DrawRowsStyled(const GlyphSpan& span, unsigned char* const* rows, uint32_t colour) {
    using V = typename Ops::V;
    const StyledConstants<Ops, Channels> constants = MakeStyledConstants<Ops, Channels>(colour);
    const ptrdiff_t columns = span.columns;
    const ptrdiff_t tailColumn = columns - Ops::kPixels;
    const ptrdiff_t wholeColumns = columns - columns % Ops::kPixels;
    const ptrdiff_t stride = span.sourceStride;
    const ptrdiff_t offset = span.firstColumn * 4;
    const unsigned char* source = span.source;
    unsigned char* const* row = rows + span.firstRow;
    unsigned char* const* const end = row + span.rows;
    // For PastEnd, the pixels of the last block from the row's end on, whole pixels of 0xFF.
    V pastEnd{};
    if constexpr (Last == LastBlock::PastEnd) {
        pastEnd = Ops::Load(reinterpret_cast<const unsigned char*>(kPastEnd.bytes) + 32 -
                            4 * (columns - wholeColumns));
    }
    for (; row != end; ++row) {
        unsigned char* destination = *row + offset;
        // The next row's pixels and page bytes are asked for now: a bitmap the size of a
        // screen does not stay in the cache, and the blending, unlike a plain store, waits for
        // what it reads.
        if (row + 1 != end) {
            const unsigned char* next = row[1] + offset;
            _mm_prefetch(reinterpret_cast<const char*>(next), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(next + columns * 4 - 1), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(source + stride), _MM_HINT_T0);
        }
        V last{};
        if constexpr (Last == LastBlock::Overlapping) {
            last = StyledBlock<Ops, Channels, Smooth, PageColours, OpaqueInk>(
                source + tailColumn * Channels, destination + tailColumn * 4, constants);
        }
        for (ptrdiff_t column = 0; column < wholeColumns; column += Ops::kPixels) {
            if constexpr (Ops::kPixels == 4) {
                if (Uncovered4<Channels>(source + column * Channels)) continue;
            }
            Ops::Store(destination + column * 4,
                       StyledBlock<Ops, Channels, Smooth, PageColours, OpaqueInk>(
                           source + column * Channels, destination + column * 4, constants));
        }
        if constexpr (Last == LastBlock::Overlapping) {
            Ops::Store(destination + tailColumn * 4, last);
        } else if constexpr (Last == LastBlock::PastEnd) {
            unsigned char* at = destination + wholeColumns * 4;
            PageSpread<Ops> spread = SpreadPage<Ops, Channels>(
                LoadPage<Ops, Channels>(source + wholeColumns * Channels), constants);
            spread.coverage16 = Ops::AndNot(pastEnd, spread.coverage16);
            Ops::Store(at, MixSpread<Ops, Channels, Smooth, PageColours, OpaqueInk>(
                               spread, Ops::Load(at), constants));
        }
        source += stride;
    }
}
