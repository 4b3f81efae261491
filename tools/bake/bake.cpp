// letterwick bake: renders a TrueType or OpenType font with FreeType into a BMFont text
// descriptor and 8-bit greyscale PNG pages.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "host/png_write.h"
#include "tools/bake/char_ranges.h"
#include "tools/bake/chars_file.h"
#include "tools/bake/kerning_pairs.h"
#include "tools/bake/shelf_packer.h"
#include "tools/common/command_options.h"
#include "tools/common/commands.h"
#include "tools/common/descriptor_writer.h"
#include "tools/common/file_names.h"
#include "tools/common/option_values.h"
#include "tools/common/tool_error.h"

namespace {

const char kBakeAbout[] =
    "Renders FONT (any font FreeType reads) into a BMFont text descriptor OUT.fnt and\n"
    "8-bit greyscale PNG pages beside it, named OUT_0.png, OUT_1.png, ...\n"
    "The font's kerning is written as kerning lines: from its GPOS table, each pair\n"
    "shaped by HarfBuzz, or, for a font without GPOS kerning, from its kern table.\n"
    "lineHeight and base are set so that every glyph lies within the line, since the\n"
    "engine sizes boxes of text by lineHeight.\n";

// What the command line asks for, as given.
struct BakeOptions {
    // Text is kept exactly as typed; RunBake turns the sizes and padding into numbers after
    // parsing. An empty size or output has no default to fall back on, so RunBake asks for both
    // explicitly.
    std::string font;
    std::string size;
    std::string output;
    std::string chars;
    std::string charsFile;
    std::string pageSize = "256";
    std::string padding = "0";
    bool mono = false;
};

// Ties each option to a field of given, which Parse fills in later. The object behind given
// therefore has to outlive the call to Parse, and its fields mean nothing but defaults before it.
void DeclareBakeOptions(CommandOptions& options, BakeOptions* given) {
    options.Positional("FONT.ttf", &given->font, "the TrueType or OpenType font to render");
    options.Value("--size", "PX", &given->size, "pixel height of the em square (1 to 1024)");
    options.Value("-o,--output", "OUT.fnt", &given->output,
                  "the descriptor to write; its folder is made when missing");
    options.Value("--chars", "RANGES", &given->chars,
                  "characters to bake, e.g. 32-126,160-255,0x391-0x3C9,U+20AC (default "
                  "32-126,160-255: printable Latin-1); characters the font lacks are left out");
    options.Value("--chars-file", "FILE", &given->charsFile,
                  "bake the characters that the UTF-8 text in FILE uses (a game's script, its "
                  "translation), and the space; control characters are left out. A file that is "
                  "not UTF-8 is an error. With --chars too, both sets are baked");
    options.Value("--page-size", "W[xH]", &given->pageSize,
                  "page size in pixels (default 256x256); glyphs take as many pages as they "
                  "need");
    options.Value("--padding", "N", &given->padding,
                  "N empty pixels around each glyph inside its rectangle, room for outlines or "
                  "shadows painted later (default 0)");
    options.Switch("--mono", &given->mono,
                   "one-bit glyphs, no anti-aliasing (the plug-in draws every non-zero pixel "
                   "solid, so this shows what it will draw)");
}

// The packer leaves this gap and the descriptor reports it as its spacing, so both must keep using
// the one constant.
constexpr int32_t kSpacing = 1;  // empty pixels between neighbouring rectangles on a page

// One rendered character. RunBake keeps a PackedRect at the same index for each of these, so the
// list must not be reordered or filtered once the rectangles have been made.
struct BakedGlyph {
    uint32_t codePoint = 0;
    FT_UInt index = 0;
    int32_t bitmapWidth = 0;
    int32_t bitmapHeight = 0;
    std::vector<unsigned char> coverage;  // bitmapWidth × bitmapHeight, 0..255
    // Both offsets place the bare bitmap, without padding; WriteDescriptor takes the padding off
    // when it writes them. yoffset counts down from the top of the line and may be negative until
    // FitLineToGlyphs has run.
    int32_t xoffset = 0;
    int32_t yoffset = 0;
    int32_t xadvance = 0;
};

// FreeType's 26.6 fixed point to whole pixels, rounding down for negative values too.
int32_t FloorPixels(FT_Pos value) {
    // C++ division truncates towards zero, so a negative value is negated, rounded up and negated
    // back: -1 gives -(64 / 64) = -1, -64 gives -(127 / 64) = -1, and -65 gives -(128 / 64) = -2.
    return static_cast<int32_t>(value >= 0 ? value / 64 : -((-value + 63) / 64));
}
// Halves go up, for negative values too: 32 becomes 1, 31 becomes 0, and -32 becomes 0.
int32_t RoundPixels(FT_Pos value) { return FloorPixels(value + 32); }
// A whole number of pixels stays as it is: 64 gives 127 / 64 = 1, while 65 gives 128 / 64 = 2.
int32_t CeilPixels(FT_Pos value) { return FloorPixels(value + 63); }

// Owns the font's bytes, the FreeType library and the face together. The pointer from get() is
// borrowed and is valid only while this object lives.
class FreeTypeFace {
  public:
    // Read by its UTF-8 name and handed to FreeType from memory: FreeType opens files by
    // narrow names only, which Windows reads in its own code page.
    explicit FreeTypeFace(const std::string& path) {
        if (!ReadFileByName(path, &bytes_)) throw ToolError("cannot read the font " + path);
        if (FT_Init_FreeType(&library_) != 0) throw ToolError("FreeType could not start");
        // FreeType does not copy this buffer, so bytes_ must stay unchanged for as long as the
        // face is open. Face index 0 takes the first font of a collection.
        if (FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes_.data()),
                               static_cast<FT_Long>(bytes_.size()), 0, &face_) != 0) {
            // The destructor does not run when a constructor throws, so the library has to be
            // released here by hand.
            FT_Done_FreeType(library_);
            throw ToolError("cannot read the font " + path);
        }
    }
    ~FreeTypeFace() {
        // The face goes before the library, because closing the library also destroys the faces it
        // still holds. bytes_ is a member and is freed only after this body has finished.
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    // A copy would release the same library and face a second time.
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    FT_Face get() const { return face_; }

  private:
    std::string bytes_;  // the font file, which the face reads from until it is done
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

void ParsePageSize(const std::string& text, int32_t* width, int32_t* height) {
    const size_t cross = text.find_first_of("xX");
    // Without an x, cross is npos and substr takes the whole text, so "512" makes a 512x512 page.
    // "512x256" splits into 512 wide and 256 high, each held to the same range.
    const std::string first = text.substr(0, cross);
    *width = ParseInteger(first, 16, 16384, "--page-size");
    *height = cross == std::string::npos
                  ? *width
                  : ParseInteger(text.substr(cross + 1), 16, 16384, "--page-size");
}

// Copies FreeType's bitmap (grey bytes or one bit a pixel) into 0..255 coverage, top row first.
void CopyCoverage(const FT_Bitmap& bitmap, BakedGlyph* glyph) {
    const int32_t width = static_cast<int32_t>(bitmap.width);
    const int32_t rows = static_cast<int32_t>(bitmap.rows);
    glyph->bitmapWidth = width;
    glyph->bitmapHeight = rows;
    // A glyph with no ink, such as a space, ends up with an empty vector here; WritePages tests
    // for that before it takes any address in it.
    glyph->coverage.assign(static_cast<size_t>(width) * static_cast<size_t>(rows), 0);
    // A negative pitch means the buffer starts with the bottom row.
    const ptrdiff_t pitch = bitmap.pitch;
    const unsigned char* top = bitmap.buffer;
    // Moves to the last row in memory, which is the top one, so that adding the negative pitch
    // walks down the picture. With pitch -4 and 3 rows, top is buffer + 8, and the rows are read
    // at offsets 8, 4 and 0.
    if (pitch < 0 && rows > 0) top = bitmap.buffer - pitch * (rows - 1);
    for (int32_t row = 0; row < rows; ++row) {
        const unsigned char* source = top + pitch * row;
        unsigned char* destination =
            &glyph->coverage[static_cast<size_t>(row) * static_cast<size_t>(width)];
        for (int32_t column = 0; column < width; ++column) {
            // The bitmap itself is asked for its format, not the --mono option, since a bitmap
            // embedded in the font can be one bit a pixel without that option.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // The leftmost pixel is the highest bit of its byte: column 0 is bit 7 of byte 0,
                // and column 10 is bit 5 of byte 1.
                const bool set = (source[column / 8] >> (7 - column % 8)) & 1;
                destination[column] = set ? 255 : 0;
            } else {
                destination[column] = source[column];
            }
        }
    }
}

// The result follows the order of codePoints but may be shorter, because characters that cannot be
// rendered are passed over without an error. base must be the same value that FitLineToGlyphs
// later adjusts, since every yoffset is measured from it.
std::vector<BakedGlyph> RenderGlyphs(FT_Face face, const std::vector<uint32_t>& codePoints,
                                     bool mono, int32_t base) {
    const FT_Int32 flags = mono ? FT_LOAD_RENDER | FT_LOAD_TARGET_MONO : FT_LOAD_RENDER;
    std::vector<BakedGlyph> glyphs;
    for (uint32_t codePoint : codePoints) {
        const FT_UInt index = FT_Get_Char_Index(face, codePoint);
        if (index == 0) continue;  // the font has no such character
        if (FT_Load_Glyph(face, index, flags) != 0) continue;
        // The face has a single slot that the next FT_Load_Glyph overwrites, so everything needed
        // from it is copied out within this pass of the loop.
        const FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP) continue;
        BakedGlyph glyph;
        glyph.codePoint = codePoint;
        glyph.index = index;
        CopyCoverage(slot->bitmap, &glyph);
        glyph.xoffset = slot->bitmap_left;
        // FreeType measures bitmap_top upwards from the baseline, while yoffset runs down from the
        // top of the line. With base 26 and bitmap_top 20 the glyph starts at row 6; with
        // bitmap_top 29 it starts at -3, above the line.
        glyph.yoffset = base - slot->bitmap_top;
        glyph.xadvance = RoundPixels(slot->advance.x);
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

// Builds and writes one page at a time, so only one page's pixels are in memory. glyphs and rects
// are matched by index, and padding must be the value the rectangles were enlarged by.
void WritePages(const std::vector<BakedGlyph>& glyphs, const std::vector<PackedRect>& rects,
                int32_t pageCount, int32_t pageWidth, int32_t pageHeight, int32_t padding,
                const std::vector<std::filesystem::path>& pagePaths) {
    for (int32_t page = 0; page < pageCount; ++page) {
        // Starting from zero is what leaves the padding and the gaps between rectangles empty, as
        // only bitmap rows are copied in.
        std::vector<unsigned char> pixels(
            static_cast<size_t>(pageWidth) * static_cast<size_t>(pageHeight), 0);
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const BakedGlyph& glyph = glyphs[i];
            if (rects[i].page != page || glyph.coverage.empty()) continue;
            for (int32_t row = 0; row < glyph.bitmapHeight; ++row) {
                // The bitmap sits inside its rectangle by the padding on each side. For a
                // rectangle at (10, 5) with padding 2 on a page 256 wide, row 0 starts at 7 * 256
                // + 12 = 1804.
                const size_t to = static_cast<size_t>(rects[i].y + padding + row) *
                                      static_cast<size_t>(pageWidth) +
                                  static_cast<size_t>(rects[i].x + padding);
                const size_t from =
                    static_cast<size_t>(row) * static_cast<size_t>(glyph.bitmapWidth);
                std::copy(&glyph.coverage[from], &glyph.coverage[from] + glyph.bitmapWidth,
                          &pixels[to]);
            }
        }
        const std::string path = pagePaths[static_cast<size_t>(page)].u8string();
        if (write_png_file(path.c_str(), pageWidth, pageHeight, 1, pixels.data(), pageWidth) == 0) {
            throw ToolError("cannot write " + path);
        }
    }
}

// lineHeight and base first hold the font's own figures, which RenderGlyphs needs, and then the
// fitted ones, which the descriptor needs.
struct FontMetrics {
    std::string face;
    int32_t size;
    bool bold;
    bool italic;
    bool mono;
    int32_t padding;
    int32_t lineHeight;
    int32_t base;
    int32_t pageWidth;
    int32_t pageHeight;
};

// The engine sizes boxes of text by lineHeight, so the line is made to hold every glyph:
// accents above the ascender lower the base line, tails below the line lengthen it.
void FitLineToGlyphs(std::vector<BakedGlyph>& glyphs, FontMetrics* font) {
    // Starting at 0 means the line can only grow: glyphs that all begin below the top do not pull
    // the base up.
    int32_t highest = 0;
    for (const BakedGlyph& glyph : glyphs) {
        if (glyph.bitmapHeight > 0) highest = std::min(highest, glyph.yoffset);
    }
    // With lineHeight 30, base 24 and a highest yoffset of -3, everything moves down 3: base
    // becomes 27 and the line at least 33. A glyph at 20 that is 12 high moves to 23 and ends at
    // 35, so lineHeight becomes 35.
    const int32_t lower = -highest;
    font->base += lower;
    int32_t deepest = font->lineHeight + lower;
    for (BakedGlyph& glyph : glyphs) {
        // Glyphs without ink move too, to stay in step with the new base, though they have no say
        // in the line's height.
        glyph.yoffset += lower;
        if (glyph.bitmapHeight > 0) {
            deepest = std::max(deepest, glyph.yoffset + glyph.bitmapHeight);
        }
    }
    font->lineHeight = deepest;
}

void WriteDescriptor(const std::filesystem::path& path, const FontMetrics& font,
                     const std::vector<std::string>& pageNames,
                     const std::vector<BakedGlyph>& glyphs, const std::vector<PackedRect>& rects,
                     const std::vector<KerningPair>& kerning) {
    BmFont baked;
    baked.face = font.face;
    baked.size = font.size;
    baked.bold = font.bold ? 1 : 0;
    baked.italic = font.italic ? 1 : 0;
    baked.unicode = 1;
    baked.stretchH = 100;
    baked.smooth = font.mono ? 0 : 1;
    baked.aa = 1;
    const int p = font.padding;
    std::fill(std::begin(baked.padding), std::end(baked.padding), p);
    std::fill(std::begin(baked.spacing), std::end(baked.spacing), kSpacing);
    baked.lineHeight = font.lineHeight;
    baked.base = font.base;
    baked.scaleW = font.pageWidth;
    baked.scaleH = font.pageHeight;
    // One grey channel holds the glyphs: every channel of a reader's texture shows them.
    baked.pageFiles = pageNames;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const BakedGlyph& glyph = glyphs[i];
        const PackedRect& rect = rects[i];
        // Mirrors the sizes set in RunBake, where a glyph without ink gets a 0x0 rectangle and no
        // padding.
        const bool empty = rect.width <= 0 || rect.height <= 0;
        // The offset moves back by the padding so that the ink stays put: xoffset 2 with padding 3
        // is written as -1, and the ink begins 3 pixels into the rectangle, at 2 again. An empty
        // rectangle has no padding to make up for.
        baked.chars.push_back(
            CharEntry{static_cast<int32_t>(glyph.codePoint), rect.x, rect.y, rect.width,
                      rect.height, empty ? glyph.xoffset : glyph.xoffset - p,
                      empty ? glyph.yoffset : glyph.yoffset - p, glyph.xadvance, rect.page, 15});
    }
    for (const KerningPair& pair : kerning) {
        baked.kernings.push_back(KerningEntry{static_cast<int32_t>(pair.first),
                                              static_cast<int32_t>(pair.second), pair.amount});
    }
    ::WriteDescriptor(path, baked);
}

// --chars-file alone bakes what the file uses; --chars adds to it, or alone names the set.
std::vector<uint32_t> CharactersToBake(const CommandOptions& options, const BakeOptions& given) {
    const char kDefaultChars[] = "32-126,160-255";
    const bool charsGiven = options.Given("--chars");
    if (!options.Given("--chars-file")) {
        return ParseCharRanges(charsGiven ? given.chars : kDefaultChars);
    }
    std::vector<uint32_t> codePoints = ReadCharsFile(given.charsFile);
    if (charsGiven) {
        const std::vector<uint32_t> named = ParseCharRanges(given.chars);
        std::vector<uint32_t> both;
        // set_union needs both lists in ascending order and keeps a shared character once: {65,
        // 66} and {66, 67} give {65, 66, 67}. Simply appending would bake 66 twice.
        std::set_union(codePoints.begin(), codePoints.end(), named.begin(), named.end(),
                       std::back_inserter(both));
        codePoints.swap(both);
    }
    return codePoints;
}

}  // namespace

// Checks the options and reads the character set before opening the font, then renders, fits the
// line, finds kerning, packs and writes. Each step uses the results of the ones before, and
// nothing is written to disk by this function until packing is done. Failures leave as ToolError.
int RunBake(int argc, char** argv) {
    CommandOptions options("bake FONT.ttf --size PX -o OUT.fnt [options]", kBakeAbout,
                           "bake takes one font file");
    BakeOptions given;
    DeclareBakeOptions(options, &given);
    // False means there is nothing to bake, yet the command has succeeded.
    if (!options.Parse(argc, argv)) return kExitOk;
    if (!options.Given("--size")) throw ToolError("bake needs --size PX");
    const std::string output = given.output;
    if (output.empty()) throw ToolError("bake needs -o OUT.fnt");

    const int32_t size = ParseInteger(given.size, 1, 1024, "--size");
    const int32_t padding = ParseInteger(given.padding, 0, 64, "--padding");
    int32_t pageWidth = 0, pageHeight = 0;
    ParsePageSize(given.pageSize, &pageWidth, &pageHeight);
    const std::vector<uint32_t> codePoints = CharactersToBake(options, given);
    const bool mono = given.mono;

    const std::string fontPath = given.font;
    // Must stay in scope while face is in use, which is up to the kerning search below.
    FreeTypeFace holder(fontPath);
    const FT_Face face = holder.get();
    // A width of 0 tells FreeType to use the height for both directions.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
        throw ToolError("the font " + fontPath + " cannot be drawn at " + std::to_string(size) +
                        " px");
    }

    FontMetrics font;
    // FreeType leaves the family name null when the font has none, and a std::string must not be
    // built from a null pointer.
    font.face = face->family_name != nullptr ? face->family_name : "";
    font.size = size;
    font.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    font.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    font.mono = mono;
    font.padding = padding;
    font.lineHeight = RoundPixels(face->size->metrics.height);
    // Rounded up, so that a fraction of a pixel in the ascender does not cost the line its top
    // row.
    font.base = CeilPixels(face->size->metrics.ascender);
    font.pageWidth = pageWidth;
    font.pageHeight = pageHeight;

    std::vector<BakedGlyph> glyphs = RenderGlyphs(face, codePoints, mono, font.base);
    if (glyphs.empty()) throw ToolError("the font " + fontPath + " has none of the characters");
    // Has to come after rendering, which supplies the extents, and before WriteDescriptor, which
    // writes the adjusted offsets, base and lineHeight.
    FitLineToGlyphs(glyphs, &font);
    std::vector<FontCharacter> characters;
    // Only characters that were really rendered are offered for kerning, so those the font lacks
    // are not among them.
    for (const BakedGlyph& glyph : glyphs) characters.push_back({glyph.codePoint, glyph.index});
    const FoundKerning kerning = FindKerningPairs(fontPath, face, characters, size);

    std::vector<PackedRect> rects(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const bool empty = glyphs[i].bitmapWidth == 0 || glyphs[i].bitmapHeight == 0;
        // Padding counts on both sides: a 10x12 bitmap with padding 2 asks for 14x16. A glyph
        // without ink asks for nothing, however large the padding.
        rects[i].width = empty ? 0 : glyphs[i].bitmapWidth + 2 * padding;
        rects[i].height = empty ? 0 : glyphs[i].bitmapHeight + 2 * padding;
    }
    // Fills in each rectangle's page and position. The spacing is passed separately and is not
    // part of the rectangle's size.
    const int32_t pageCount = PackRects(rects, pageWidth, pageHeight, kSpacing);

    // Pages go beside the descriptor and are named without a folder, as BMFont names them.
    const std::filesystem::path descriptorPath = std::filesystem::u8path(output);
    const std::string stem = descriptorPath.stem().u8string();
    std::vector<std::string> pageNames;
    std::vector<std::filesystem::path> pagePaths;
    for (int32_t page = 0; page < pageCount; ++page) {
        pageNames.push_back(stem + "_" + std::to_string(page) + ".png");
        pagePaths.push_back(descriptorPath.parent_path() /
                            std::filesystem::u8path(pageNames.back()));
    }
    const std::filesystem::path folder = descriptorPath.parent_path();
    // With an error code, create_directories reports failure through it instead of throwing its
    // own exception, so the user gets a ToolError that names the folder.
    std::error_code failed;
    // The folder is empty when OUT.fnt is a bare file name; the files then go into the current
    // folder and there is nothing to make.
    if (!folder.empty() && !std::filesystem::is_directory(folder)) {
        std::filesystem::create_directories(folder, failed);
        if (failed) {
            throw ToolError("cannot make the folder " + folder.u8string() + ": " +
                            failed.message());
        }
    }
    // Pages come before the descriptor, so a page that cannot be written stops the run before a
    // descriptor naming it is written.
    WritePages(glyphs, rects, pageCount, pageWidth, pageHeight, padding, pagePaths);
    WriteDescriptor(descriptorPath, font, pageNames, glyphs, rects, kerning.pairs);

    std::fprintf(stderr, "%s: %zu glyphs on %d page(s), %zu kerning pairs%s%s\n", output.c_str(),
                 glyphs.size(), pageCount, kerning.pairs.size(),
                 kerning.source == KerningSource::kNone ? "" : " from ",
                 KerningSourceName(kerning.source));
    return kExitOk;
}
