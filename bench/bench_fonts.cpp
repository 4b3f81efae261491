/*
 * Generates bitmap fonts and sample paragraphs from fixed seeds, so that repeated runs measure the
 * same input. A FontPlan goes to WriteFont, which lays the glyphs out on pages, draws kerning
 * pairs, writes the descriptor text and then paints and saves each page. Layout and pairs take
 * their numbers from one generator in turn, so the order of the draws is part of the result. The
 * paragraphs come from generators of their own, and their characters are chosen with the glyph
 * ranges of the fonts in mind. Failed writes end in a std::runtime_error.
 */
#include "bench/bench_fonts.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "host/png_write.h"

namespace bench {

namespace {

// SplitMix64: small, and the same sequence on every platform.
class Random {
  public:
    explicit Random(uint64_t seed) : state(seed) {}
    // The state moves on by a fixed step and the result is mixed from a copy of it. The arithmetic
    // is unsigned, so its wrapping is well defined.
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // In [low, high].
    int32_t Between(int32_t low, int32_t high) {
        // Worked out in 64 bits, so that even the whole int32_t range does not overflow. For
        // Between(-4, 1) the span is 6 and the remainder 0 to 5, giving -4 to 1. low must not be
        // above high: a span of 0 would divide by zero.
        const uint64_t span = static_cast<uint64_t>(int64_t{high} - low + 1);
        return static_cast<int32_t>(low + static_cast<int64_t>(Next() % span));
    }

  private:
    uint64_t state;
};

struct Glyph {
    int32_t id, x, y, width, height, xoffset, yoffset, xadvance, page;
};

struct Pair {
    int32_t first, second, amount;
};

// The font writers below fill this by position, so a field added or moved here changes what their
// numbers mean.
struct FontPlan {
    const char* name;
    int32_t size;
    int32_t lineHeight;
    int32_t pageSize;
    std::vector<int32_t> ids;
    std::vector<int32_t> kernedIds;  // most pairs are drawn from these
    // Number of kerning lines to write, repeats included, not of distinct pairs.
    int32_t kernings;
    int kernedPercent;  // share of pairs among kernedIds
    uint64_t seed;
    bool coloured = false;  // RGBA pages: coverage in alpha, a colour gradient in red, green, blue
};

// Both ends are included.
void AddRange(std::vector<int32_t>* ids, int32_t first, int32_t last) {
    for (int32_t id = first; id <= last; ++id) ids->push_back(id);
}

// A soft ring with a stem, about 3 px strokes, different for every id: coverage from 0 to 255
// with anti-aliased edges, as generators write them.
void DrawShape(std::vector<unsigned char>* page, int32_t pageSize, const Glyph& glyph) {
    // Centre measured between pixel indices: a glyph 21 wide has columns 0 to 20 and its centre at
    // 10.
    const double cx = (glyph.width - 1) / 2.0, cy = (glyph.height - 1) / 2.0;
    // The floor of 1 keeps the divisions by rx and ry defined for very small glyphs.
    const double rx = std::max(1.0, glyph.width / 2.0 - 1.5);
    const double ry = std::max(1.0, glyph.height / 2.0 - 1.5);
    // Places the stem between 25% and 74.5% of the width, by id. For id 65 the product is 514735,
    // the remainder 35, and the stem stands at 0.25 + 0.175 = 42.5%. The product is an int, so ids
    // must stay below 271,182.
    const double stem = glyph.width * (0.25 + 0.5 * ((glyph.id * 7919) % 100) / 100.0);
    for (int32_t v = 0; v < glyph.height; ++v) {
        for (int32_t u = 0; u < glyph.width; ++u) {
            const double dx = (u - cx) / rx, dy = (v - cy) / ry;
            const double radius = std::sqrt(dx * dx + dy * dy);
            // radius is 1 on the ellipse with radii rx and ry. Multiplying by the smaller radius
            // turns the distance from 0.8 into pixels, roughly, so coverage falls from 1 to 0 over
            // 1.5 px on either side of the ring.
            const double ring = 1.0 - std::fabs(radius - 0.8) * std::min(rx, ry) / 1.5;
            const double bar = 1.0 - std::fabs(u - stem) / 1.5;
            const double coverage = std::clamp(std::max(ring, bar), 0.0, 1.0);
            const size_t at = static_cast<size_t>(glyph.y + v) * static_cast<size_t>(pageSize) +
                              static_cast<size_t>(glyph.x + u);
            (*page)[at] = static_cast<unsigned char>(std::lround(coverage * 255));
        }
    }
}

// Lays the glyphs out in rows on as many square pages as they need.
std::vector<Glyph> LayOut(const FontPlan& plan, Random* random, int32_t* pageCount) {
    std::vector<Glyph> glyphs;
    int32_t x = 0, y = 0, page = 0;
    // Rows have a fixed height, so a plan's size must not exceed its lineHeight, or glyphs would
    // run into the row below.
    const int32_t rowHeight = plan.lineHeight;
    for (int32_t id : plan.ids) {
        Glyph glyph{};
        glyph.id = id;
        // The space has no rectangle, and its size and xoffset take no number from the generator,
        // which shifts what the following glyphs get.
        const bool space = id == 32;
        // At size 40 this gives widths of 12 to 28 and, below, heights of 24 to 40.
        glyph.width = space ? 0 : random->Between(plan.size * 3 / 10, plan.size * 7 / 10);
        glyph.height = space ? 0 : random->Between(plan.size * 6 / 10, plan.size);
        if (id >= 0x4E00) glyph.width = glyph.height = plan.size;  // ideographs fill the square
        glyph.xoffset = space ? 0 : random->Between(-1, 2);
        // Leaves 2 to 6 px between the glyph's bottom and the end of the line. It can be negative:
        // an ideograph 24 high in a 28 px line gets -2 to 2.
        glyph.yoffset = plan.lineHeight - glyph.height - random->Between(2, 6);
        // The space still has to move the pen: at size 40 it advances 10 plus 1 to 3 px.
        glyph.xadvance = glyph.width + random->Between(1, 3) + (space ? plan.size / 4 : 0);
        if (x + glyph.width > plan.pageSize) {
            x = 0;
            y += rowHeight + 1;
        }
        // y changes only when a row wraps, so x is already 0 when a new page starts. A 2048 px
        // page with 28 px lines holds 70 rows, 29 px apart, and 81 ideographs of 24 px fit in a
        // row.
        if (y + rowHeight > plan.pageSize) {
            y = 0;
            ++page;
        }
        glyph.x = x;
        glyph.y = y;
        glyph.page = page;
        x += glyph.width + 1;
        glyphs.push_back(glyph);
    }
    *pageCount = page + 1;
    return glyphs;
}

std::vector<Pair> MakePairs(const FontPlan& plan, Random* random) {
    std::vector<Pair> pairs;
    const int32_t kernedLast = static_cast<int32_t>(plan.kernedIds.size()) - 1;
    const int32_t allLast = static_cast<int32_t>(plan.ids.size()) - 1;
    while (static_cast<int32_t>(pairs.size()) < plan.kernings) {
        // Zero is turned into -1, so a freshly drawn pair does kern, and -1 comes up twice as
        // often as the other amounts.
        int32_t amount = random->Between(-4, 1);
        if (amount == 0) amount = -1;
        // One pair in a hundred repeats an earlier one with another amount; the earlier wins.
        if (!pairs.empty() && random->Between(0, 99) == 0) {
            // The copy keeps both ids and counts towards plan.kernings like a new pair.
            // Independent draws can also hit the same two ids again, so repeats are not limited to
            // this branch.
            Pair repeat = pairs[static_cast<size_t>(
                random->Between(0, static_cast<int32_t>(pairs.size()) - 1))];
            repeat.amount = amount - 1;
            pairs.push_back(repeat);
            continue;
        }
        Pair pair{};
        // The remaining pairs are drawn from the whole font, which includes the kerned ids.
        if (random->Between(0, 99) < plan.kernedPercent) {
            pair.first = plan.kernedIds[static_cast<size_t>(random->Between(0, kernedLast))];
            pair.second = plan.kernedIds[static_cast<size_t>(random->Between(0, kernedLast))];
        } else {
            pair.first = plan.ids[static_cast<size_t>(random->Between(0, allLast))];
            pair.second = plan.ids[static_cast<size_t>(random->Between(0, allLast))];
        }
        pair.amount = amount;
        pairs.push_back(pair);
    }
    // Generators list pairs by first, then second; a repeat stays after the pair it repeats.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        // The amount is left out on purpose: pairs with the same ids compare equal, and the stable
        // sort then keeps them in the order they were drawn.
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    return pairs;
}

void WriteText(const std::string& path, const std::string& text) {
    // Binary mode writes newlines unchanged, so the file has exactly text.size() bytes, the number
    // WriteFont reports as descriptorBytes.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        throw std::runtime_error("cannot write " + path);
    }
    std::fclose(file);
}

// Declared apart from the definition to carry the attribute, which has the compiler check the
// arguments against the format.
void Append(std::string* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string* text, const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the full text would have needed, or a negative number on error.
    // The clamp to 0 to 511 keeps the append inside the buffer, so longer text is cut.
    text->append(line, static_cast<size_t>(std::clamp(length, 0, int{sizeof line} - 1)));
}

// A grey page as red, green, blue and alpha: the coverage in alpha, and colours that change
// across the page, as in a title font with a gradient baked in.
std::vector<unsigned char> Coloured(const std::vector<unsigned char>& grey, int32_t pageSize) {
    std::vector<unsigned char> rgba(grey.size() * 4);
    for (size_t i = 0; i < grey.size(); ++i) {
        const auto x = static_cast<uint32_t>(i % static_cast<size_t>(pageSize));
        const auto y = static_cast<uint32_t>(i / static_cast<size_t>(pageSize));
        // Red and green depend on the row and blue on the column. In row 10 red is 255 - 70 = 185
        // and green 128 + 50 = 178; in column 100 blue is 300 % 256 = 44. Pixels without coverage
        // get colours too.
        rgba[4 * i] = static_cast<unsigned char>(255 - (y * 7) % 128);
        rgba[4 * i + 1] = static_cast<unsigned char>(128 + (y * 5) % 128);
        rgba[4 * i + 2] = static_cast<unsigned char>((x * 3) % 256);
        rgba[4 * i + 3] = grey[i];
    }
    return rgba;
}

// Writes the descriptor in the padded layout of the AngelCode generator, and its pages.
GeneratedFont WriteFont(const FontPlan& plan) {
    // LayOut has to run before MakePairs: both draw from this generator, so swapping them or
    // adding a draw to the first changes the pairs as well.
    Random random(plan.seed);
    int32_t pageCount = 0;
    const std::vector<Glyph> glyphs = LayOut(plan, &random, &pageCount);
    const std::vector<Pair> pairs = MakePairs(plan, &random);

    GeneratedFont font;
    font.descriptor = std::string(plan.name) + ".fnt";
    font.glyphs = static_cast<int32_t>(glyphs.size());
    font.kernings = static_cast<int32_t>(pairs.size());

    std::string text;
    Append(&text,
           "info face=\"Bench %s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
           "smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline=0\n",
           plan.name, plan.size);
    Append(&text,
           "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=%d packed=0 alphaChnl=0 "
           "redChnl=4 greenChnl=4 blueChnl=4\n",
           plan.lineHeight, plan.lineHeight * 4 / 5, plan.pageSize, plan.pageSize, pageCount);
    for (int32_t page = 0; page < pageCount; ++page) {
        // Names are pushed in page order, so the index here is the id that the char lines refer
        // to.
        font.pages.push_back(std::string(plan.name) + "_" + std::to_string(page) + ".png");
        Append(&text, "page id=%d file=\"%s\"\n", page, font.pages.back().c_str());
    }
    Append(&text, "chars count=%d\n", font.glyphs);
    for (const Glyph& g : glyphs) {
        Append(&text,
               "char id=%-5d x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d "
               "xadvance=%-5d page=%-2d chnl=15\n",
               g.id, g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance, g.page);
    }
    Append(&text, "kernings count=%d\n", font.kernings);
    for (const Pair& p : pairs) {
        Append(&text, "kerning first=%-5d second=%-5d amount=%-3d\n", p.first, p.second, p.amount);
    }
    WriteText(font.descriptor, text);
    font.descriptorBytes = static_cast<int64_t>(text.size());

    const size_t pagePixels =
        static_cast<size_t>(plan.pageSize) * static_cast<size_t>(plan.pageSize);
    // Holds one page in memory at a time and picks out its glyphs by page number.
    for (int32_t page = 0; page < pageCount; ++page) {
        std::vector<unsigned char> pixels(pagePixels, 0);
        for (const Glyph& glyph : glyphs) {
            if (glyph.page == page) DrawShape(&pixels, plan.pageSize, glyph);
        }
        const std::string& name = font.pages[static_cast<size_t>(page)];
        const int channels = plan.coloured ? 4 : 1;
        if (plan.coloured) pixels = Coloured(pixels, plan.pageSize);
        if (write_png_file(name.c_str(), plan.pageSize, plan.pageSize, channels, pixels.data(),
                           plan.pageSize * channels) == 0) {
            throw std::runtime_error("cannot write " + name);
        }
    }
    return font;
}

// Writes one to three bytes and has no four-byte form, so code points must not pass 0xFFFF. 0x4E00
// becomes E4 B8 80.
void AppendUtf8(std::string* text, uint32_t codePoint) {
    if (codePoint < 0x80) {
        text->push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        text->push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        text->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        text->push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        text->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// Sentences of words from the given lists, cut at exactly codePoints code points.
std::string Sentences(const std::vector<const char*>& words, int codePoints, uint64_t seed) {
    Random random(seed);
    std::string text;
    int64_t count = 0;
    int sentenceLeft = 0;
    while (count < codePoints) {
        std::string word =
            words[static_cast<size_t>(random.Between(0, static_cast<int32_t>(words.size()) - 1))];
        // Zero means that a new sentence starts. Only a first letter from a to z is raised, by the
        // ASCII distance of 32; a word that begins with a multi-byte letter stays as listed.
        if (sentenceLeft == 0) {
            sentenceLeft = random.Between(6, 14);
            if (word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 32);
        }
        --sentenceLeft;
        // The word that brings the counter to 0 ends the sentence; about one in ten of the others
        // gets a comma.
        word += sentenceLeft == 0 ? ". " : random.Between(0, 9) == 0 ? ", " : " ";
        // count rises by one for each character while i moves by its bytes, so the cut can fall
        // inside a word but not inside a character.
        for (size_t i = 0; i < word.size() && count < codePoints; ++count) {
            const unsigned char lead = static_cast<unsigned char>(word[i]);
            // The lead byte gives the length: the C3 that starts "é" means 2 bytes. The word lists
            // must therefore be valid UTF-8.
            const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            text.append(word, i, length);
            i += length;
        }
    }
    return text;
}

}  // namespace

// 95 + 64 + 64 = 223 glyphs; 70% of the pairs are drawn among the 52 ASCII letters.
GeneratedFont WriteLatinFont() {
    FontPlan plan{"latin", 40, 48, 1024, {}, {}, 1000, 70, 1};
    AddRange(&plan.ids, 32, 126);
    AddRange(&plan.ids, 0xC0, 0xFF);
    AddRange(&plan.ids, 0x410, 0x44F);
    AddRange(&plan.kernedIds, 'A', 'Z');
    AddRange(&plan.kernedIds, 'a', 'z');
    return WriteFont(plan);
}

// Size, page, ranges and seed must stay equal to those of WriteLatinFont, since the same draws are
// what make the two layouts match. Colouring takes no random numbers.
GeneratedFont WriteLatinColourFont() {
    FontPlan plan{"latin_colour", 40, 48, 1024, {}, {}, 1000, 70, 1, true};
    AddRange(&plan.ids, 32, 126);
    AddRange(&plan.ids, 0xC0, 0xFF);
    AddRange(&plan.ids, 0x410, 0x44F);
    AddRange(&plan.kernedIds, 'A', 'Z');
    AddRange(&plan.kernedIds, 'a', 'z');
    return WriteFont(plan);
}

GeneratedFont WriteCjkFont() {
    FontPlan plan{"cjk", 24, 28, 2048, {}, {}, 100000, 10, 2};
    AddRange(&plan.ids, 32, 126);
    AddRange(&plan.ids, 0xA0, 0xFF);
    AddRange(&plan.ids, 0x400, 0x4FF);
    // Has to be the last range, as it fills up to 20,000: the ranges above give 95 + 96 + 256 =
    // 447 ids, which leaves 19,553 ideographs, up to 0x9A60.
    AddRange(&plan.ids, 0x4E00, 0x4E00 + 20000 - static_cast<int32_t>(plan.ids.size()) - 1);
    AddRange(&plan.kernedIds, 'A', 'Z');
    AddRange(&plan.kernedIds, 'a', 'z');
    AddRange(&plan.kernedIds, 0x410, 0x44F);
    return WriteFont(plan);
}

std::string AsciiParagraph(int codePoints) {
    const std::vector<const char*> words = {
        "the",   "quick", "brown",  "fox",    "jumps", "over",      "lazy",   "dog",
        "a",     "door",  "opens",  "onto",   "the",   "castle",    "yard",   "where",
        "old",   "key",   "lies",   "under",  "moss",  "inventory", "pick",   "up",
        "talk",  "to",    "guard",  "AVATAR", "Wave",  "of",        "Tavern", "WAY",
        "look",  "at",    "it",     "use",    "with",  "nothing",   "here",   "happens",
        "quite", "still", "yellow", "river",  "and",   "then",      "you",    "go"};
    return Sentences(words, codePoints, 11);
}

std::string LatinCyrillicParagraph(int codePoints) {
    const std::vector<const char*> words = {
        "café",   "naïve",  "élève",       "Größe",   "façade", "déjà", "über",    "señor",
        "crème",  "brûlée", "Ångström",    "Müller",  "garçon", "rôle", "fiancée", "the",
        "привет", "мир",    "книга",       "замок",   "дверь",  "ключ", "игра",    "рыцарь",
        "дракон", "золото", "тихо",        "светит",  "луна",   "над",  "рекой",   "и",
        "лес",    "шумит",  "приключение", "Таверна", "Волна",  "Путь"};
    return Sentences(words, codePoints, 12);
}

std::string CjkParagraph(int codePoints) {
    Random random(13);
    std::string text;
    for (int i = 0; i < codePoints; ++i) {
        // The highest value, 0x4E00 + 19000 = 0x9838, lies below the last ideograph of the CJK
        // font, so each character has a glyph.
        AppendUtf8(&text, static_cast<uint32_t>(random.Between(0x4E00, 0x4E00 + 19000)));
    }
    return text;
}

int64_t CountCodePoints(const std::string& text) {
    int64_t count = 0;
    // Continuation bytes have the form 10xxxxxx and are passed over, so C3 A9 counts once.
    for (char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

}  // namespace bench
