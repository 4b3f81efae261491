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

// What every block of a span shares, made once per span.
template <typename Ops, int Channels>
struct StyledConstants {
    using V = typename Ops::V;
    V colour;         // the text colour's pixel in every lane
    V evenColour;     // the colour's blue and red, 16 bits each
    V oddColour;      // its green and alpha
    V evenColour256;  // the same times 256
    V oddColour256;
    // With a byte shuffle, the shuffles of the page bytes that SpreadPage takes.
    V coverageToAlpha;  // coverage into each pixel's alpha byte,
    V coverageTo16;     // into each 16-bit half of the pixel,
    V evenPage;         // the page pixel's own blue and red, and its green, 16 bits each
    V oddPage;
};

template <typename Ops, int Channels>
LW_MIX inline StyledConstants<Ops, Channels> MakeStyledConstants(uint32_t colour) {
    using V = typename Ops::V;
    const V colours = Ops::Set32(colour);
    const V evenColour = Ops::And(colours, Ops::Set32(0x00FF00FF));
    const V oddColour = Ops::template Right16<8>(colours);
    StyledConstants<Ops, Channels> constants{};
    constants.colour = colours;
    constants.evenColour = evenColour;
    constants.oddColour = oddColour;
    constants.evenColour256 = Ops::template Left16<8>(evenColour);
    constants.oddColour256 = Ops::template Left16<8>(oddColour);
    if constexpr (Ops::kShuffles) {
        const int8_t c = Channels - 1;  // the coverage byte; four channels keep it in place
        constants.coverageToAlpha = PixelShuffle<Ops, Channels>(-1, -1, -1, c);
        constants.coverageTo16 = PixelShuffle<Ops, Channels>(c, -1, c, -1);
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
        spread.coverage = Channels == 4 ? Ops::And(page, Ops::Set32(0xFF000000u))
                                        : Ops::Shuffle(page, constants.coverageToAlpha);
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

// A block of destination pixels drawn: what the plain loop would leave in them. OpaqueInk:
// the ink's alpha is 0xFF, so that coverage 255, which mixes to the ink's red, green and blue
// with alpha max(destination, 255), needs no case of its own.
//
// The mix (ink · k + destination · (256 − k)) >> 8, k = c + 1, is taken for each 16-bit byte
// as ink · 256 + (destination − ink) · j with j = 256 − k = 255 − c: the true value is at most
// 255 · 256, so the low 16 bits of the products are all it needs, and its high byte is the
// answer. Coverage 0 (j = 255) does not come out as the destination; those pixels are kept.
template <typename Ops, int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
LW_MIX inline typename Ops::V MixBlock(typename Ops::V page, typename Ops::V pixels,
                                       const StyledConstants<Ops, Channels>& constants) {
    static_assert(Smooth || PageColours, "solid drawing takes glyph_rows.h");
    using V = typename Ops::V;
    const V alphaByte = Ops::Set32(0xFF000000u);
    const V oddBytes = Ops::Set16(static_cast<int16_t>(0xFF00));
    const PageSpread<Ops> spread = SpreadPage<Ops, Channels>(page, constants);
    const V c = spread.coverage;
    const V uncovered = Ops::Equal32(c, Ops::Zero());

    // The ink's two halves, with page colours.
    V evenInk = constants.evenColour, oddInk = constants.oddColour;
    if constexpr (PageColours) {
        evenInk = Tint16<Ops>(spread.evenPage, constants.evenColour);
        oddInk = Tint16<Ops>(spread.oddPage, constants.oddColour);
    }
    if constexpr (!Smooth) {
        V ink = Ops::Select(evenInk, Ops::template Left16<8>(oddInk), oddBytes);
        ink = Ops::Select(ink, constants.colour, alphaByte);
        return Ops::Select(ink, pixels, uncovered);
    } else {
        V j = Ops::Xor(spread.coverage16, Ops::Set16(255));
        const V transparent = Ops::Equal32(Ops::And(pixels, Ops::Set32(0xFFFFFF)),
                                           Ops::Set32(pixel_blend::kTransparentRgb));
        // Over the transparent colour j = 0, which leaves the ink itself, and the alpha is c
        // over alpha 0.
        j = Ops::AndNot(transparent, j);
        const V alphaFrom = Ops::AndNot(transparent, pixels);
        const V evenUnder = Ops::And(pixels, Ops::Set32(0x00FF00FF));
        const V oddUnder = Ops::template Right16<8>(pixels);
        V evenMixed, oddMixed;
        if constexpr (PageColours) {
            // ink · k + destination · j, k = 256 - j: the ink differs from pixel to pixel.
            const V k = Ops::Sub16(Ops::Set16(256), j);
            evenMixed = Ops::Add16(Ops::MulLow16(evenInk, k), Ops::MulLow16(evenUnder, j));
            oddMixed = Ops::Add16(Ops::MulLow16(oddInk, k), Ops::MulLow16(oddUnder, j));
        } else {
            evenMixed = Ops::Add16(Ops::MulLow16(Ops::Sub16(evenUnder, evenInk), j),
                                   constants.evenColour256);
            oddMixed =
                Ops::Add16(Ops::MulLow16(Ops::Sub16(oddUnder, oddInk), j), constants.oddColour256);
        }
        // Alpha: the larger of the destination's and c; the ink's own where c is 255.
        V alpha = Ops::Max8(alphaFrom, c);
        if constexpr (!OpaqueInk) {
            alpha = Ops::Select(alpha, constants.colour, Ops::Equal32(c, alphaByte));
        }
        const V mixed = Ops::Select(Ops::template Right16<8>(evenMixed), oddMixed, oddBytes);
        return Ops::Select(Ops::Select(mixed, alpha, alphaByte), pixels, uncovered);
    }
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

// Rows of at least Ops::kPixels pixels: blocks of Ops::kPixels from the row's start and, with
// a Tail, one last block that ends at the row's end and overlaps the blocks before it.
// Blending is not idempotent, so a pixel must not be blended twice: the last block is computed
// from the pixels as they were before the row was drawn, before any store, so the two blocks
// compute the same value for a pixel they share. Counts are of the machine's own width: 64-bit
// ones would take two registers each on 32-bit x86.
template <typename Ops, bool Tail, int Channels, bool Smooth, bool PageColours, bool OpaqueInk>
LW_MIX void DrawRowsStyled(const GlyphSpan& span, unsigned char* const* rows, uint32_t colour) {
    const StyledConstants<Ops, Channels> constants = MakeStyledConstants<Ops, Channels>(colour);
    const ptrdiff_t columns = static_cast<ptrdiff_t>(span.columns);
    const ptrdiff_t tailColumn = columns - Ops::kPixels;
    const ptrdiff_t stride = static_cast<ptrdiff_t>(span.sourceStride);
    const ptrdiff_t offset = static_cast<ptrdiff_t>(span.firstColumn) * 4;
    const unsigned char* source = span.source;
    unsigned char* const* row = rows + span.firstRow;
    unsigned char* const* const end = row + span.rows;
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
        typename Ops::V last{};
        if constexpr (Tail) {
            last = StyledBlock<Ops, Channels, Smooth, PageColours, OpaqueInk>(
                source + tailColumn * Channels, destination + tailColumn * 4, constants);
        }
        for (ptrdiff_t column = 0; column + Ops::kPixels <= columns; column += Ops::kPixels) {
            if constexpr (Ops::kPixels == 4) {
                if (Uncovered4<Channels>(source + column * Channels)) continue;
            }
            Ops::Store(destination + column * 4,
                       StyledBlock<Ops, Channels, Smooth, PageColours, OpaqueInk>(
                           source + column * Channels, destination + column * 4, constants));
        }
        if constexpr (Tail) Ops::Store(destination + tailColumn * 4, last);
        source += stride;
    }
}
