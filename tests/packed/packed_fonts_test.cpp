// Channel-packed fonts (packed=1) through the real plug-in: a glyph that lies in one channel of
// an RGBA page draws exactly as it would from a grey page of that channel alone, at every depth
// and with each option; glyphs that name all channels, or several, draw from the page whole.
//
// The fonts are written here from corpus fonts. Each page's coverage is shifted four ways into
// four grey pages, and the glyphs are dealt out among them in turn: the unpacked twin names the
// four grey pages, the packed font one RGBA page holding them in its four channels, so every
// glyph there shares its pixels with three others.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "font/coverage.h"
#include "font/loaded_font.h"
#include "host/bitmap.h"
#include "host/engine_session.h"
#include "support/scratch.h"

using testing_support::Page;
using testing_support::ScratchDir;

namespace {

namespace fs = std::filesystem;

constexpr int kDepths[] = {8, 15, 16, 24, 32};
constexpr int kPacked = 4;  // glyphs dealt out among the channels of one page
// Channel k holds the coverage moved right and down by k times this, and chnl kChnl[k] names it.
constexpr int kShiftX = 3, kShiftY = 5;
constexpr int32_t kChnl[kPacked] = {4, 2, 1, 8};  // red, green, blue, alpha: bytes 0 to 3

// The descriptor text of a font: its glyphs and pairs as read, on the given pages.
struct FontText {
    std::string common;  // the common line's keys after lineHeight and base
    std::vector<std::string> pages;
    std::vector<CharEntry> glyphs;
    const FontDescriptor* source;

    std::string Text() const {
        std::string text = "info face=\"Packed\" size=16\ncommon lineHeight=" +
                           std::to_string(source->lineHeight) +
                           " base=" + std::to_string(source->base) +
                           " pages=" + std::to_string(pages.size()) + common + "\n";
        for (size_t i = 0; i < pages.size(); ++i) {
            text += "page id=" + std::to_string(i) + " file=\"" + pages[i] + "\"\n";
        }
        text += "chars count=" + std::to_string(glyphs.size()) + "\n";
        for (const CharEntry& g : glyphs) {
            text += "char id=" + std::to_string(g.id) + " x=" + std::to_string(g.x) +
                    " y=" + std::to_string(g.y) + " width=" + std::to_string(g.width) +
                    " height=" + std::to_string(g.height) +
                    " xoffset=" + std::to_string(g.xoffset) +
                    " yoffset=" + std::to_string(g.yoffset) +
                    " xadvance=" + std::to_string(g.xadvance) + " page=" + std::to_string(g.page) +
                    " chnl=" + std::to_string(g.chnl) + "\n";
        }
        text += "kernings count=" + std::to_string(source->kerningsCount) + "\n";
        for (int32_t i = 0; i < source->kerningsCount; ++i) {
            const KerningEntry& pair = source->kerningTable[i];
            text += "kerning first=" + std::to_string(pair.first) +
                    " second=" + std::to_string(pair.second) +
                    " amount=" + std::to_string(pair.amount) + "\n";
        }
        return text;
    }
};

// The page's coverage as the plug-in reads it, moved right and down by (dx, dy).
Page ShiftedCoverage(const PageImage& image, int dx, int dy) {
    Page grey(image.width, image.height, 1);
    for (int y = dy; y < image.height; ++y) {
        for (int x = dx; x < image.width; ++x) {
            const unsigned char* pixel =
                image.pixels +
                (size_t(y - dy) * size_t(image.width) + size_t(x - dx)) * size_t(image.channels);
            *grey.at(x, y) = Coverage(pixel, image.channels);
        }
    }
    return grey;
}

// Writes the packed font and its twin beside each other; both hold the same glyphs at the
// same places of their pages.
void WritePackedAndTwin(const LoadedFont& source) {
    const FontDescriptor& font = *source.descriptor;
    FontText packed{" packed=1", {}, {}, &font};
    FontText twin{" packed=0", {}, {}, &font};
    for (size_t p = 0; p < source.pageImages.size(); ++p) {
        const PageImage& image = source.pageImages[p];
        ASSERT_NE(image.pixels, nullptr) << "page " << p;
        Page rgba(image.width, image.height, 4);
        for (int k = 0; k < kPacked; ++k) {
            const Page grey = ShiftedCoverage(image, k * kShiftX, k * kShiftY);
            for (int y = 0; y < image.height; ++y) {
                for (int x = 0; x < image.width; ++x) {
                    rgba.at(x, y)[k] = grey.pixels[size_t(y * image.width + x)];
                }
            }
            const std::string name = "twin_" + std::to_string(p) + "_" + std::to_string(k) + ".png";
            testing_support::WritePng(name, grey);
            twin.pages.push_back(name);
        }
        const std::string name = "packed_" + std::to_string(p) + ".png";
        testing_support::WritePng(name, rgba);
        packed.pages.push_back(name);
    }
    for (int32_t i = 0; i < font.charsCount; ++i) {
        CharEntry glyph = font.charTable[i];
        const int k = i % kPacked;
        glyph.x += k * kShiftX;
        glyph.y += k * kShiftY;
        CharEntry inTwin = glyph;
        glyph.chnl = kChnl[k];
        packed.glyphs.push_back(glyph);
        inTwin.page = glyph.page * kPacked + k;
        inTwin.chnl = 15;
        twin.glyphs.push_back(inTwin);
    }
    testing_support::WriteFile("packed.fnt", packed.Text());
    testing_support::WriteFile("twin.fnt", twin.Text());
}

void AppendUtf8(std::string* text, uint32_t c) {
    if (c < 0x80) {
        text->push_back(char(c));
    } else if (c < 0x800) {
        text->push_back(char(0xC0 | (c >> 6)));
        text->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        text->push_back(char(0xE0 | (c >> 12)));
        text->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        text->push_back(char(0x80 | (c & 0x3F)));
    } else {
        text->push_back(char(0xF0 | (c >> 18)));
        text->push_back(char(0x80 | ((c >> 12) & 0x3F)));
        text->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        text->push_back(char(0x80 | (c & 0x3F)));
    }
}

// Every glyph of the font in texts of 24, in the order of its char lines.
std::vector<std::string> TextsOfEveryGlyph(const FontDescriptor& font) {
    std::vector<std::string> texts(1);
    int inText = 0;
    for (int32_t i = 0; i < font.charsCount; ++i) {
        const int32_t id = font.charTable[i].id;
        if (id <= 32 || id > 0x10FFFF || (id >= 0xD800 && id <= 0xDFFF)) continue;
        if (inText == 24) {
            texts.emplace_back();
            inText = 0;
        }
        AppendUtf8(&texts.back(), uint32_t(id));
        ++inText;
    }
    return texts;
}

class PackedFonts : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        session = host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
        ASSERT_NE(session, nullptr) << error;
    }

    // Draws every text with fonts 1 and 2 at every depth, plain, smoothed, in page colours and
    // both, over a background that the mixing shows; expects the same bytes from each.
    void ExpectSameDrawing(const std::vector<std::string>& texts) {
        IAGSFontRenderer* one = session->renderer(1);
        IAGSFontRenderer* two = session->renderer(2);
        ASSERT_NE(one, nullptr);
        ASSERT_NE(two, nullptr);
        int drawn = 0;
        for (int options = 0; options < 4; ++options) {
            for (int font : {1, 2}) {
                session->engine().CallScript("SetBMFontSmoothing", font, options & 1);
                session->engine().CallScript("SetBMFontPageColours", font, options >> 1);
            }
            for (const std::string& text : texts) {
                const int width = one->GetTextWidth(text.c_str(), 1) + 8;
                const int height = one->GetTextHeight(text.c_str(), 1) + 8;
                ASSERT_EQ(width, two->GetTextWidth(text.c_str(), 2) + 8) << text;
                for (int depth : kDepths) {
                    host::Bitmap a(width, height, depth), b(width, height, depth);
                    a.Fill(0x40306080u);
                    b.Fill(0x40306080u);
                    one->RenderText(text.c_str(), 1, a.handle(), 2, 2, 0x7FC08040);
                    two->RenderText(text.c_str(), 2, b.handle(), 2, 2, 0x7FC08040);
                    const size_t rowBytes = size_t(width) * size_t(a.pixelBytes());
                    for (int y = 0; y < height; ++y) {
                        if (std::memcmp(a.rows()[y], b.rows()[y], rowBytes) == 0) continue;
                        for (int x = 0; x < width; ++x) {
                            ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y))
                                << text << " at " << x << ", " << y << ", depth " << depth
                                << ", options " << options;
                        }
                    }
                    if (depth == 32 && options == 0) {
                        for (int y = 0; y < height; ++y) {
                            for (int x = 0; x < width; ++x) drawn += a.Pixel(x, y) != 0x40306080u;
                        }
                    }
                }
            }
        }
        EXPECT_GT(drawn, 1000);
    }

    ScratchDir scratch;
    std::unique_ptr<host::EngineSession> session;
};

const char* const kFonts[] = {"gdx-multipage/multipagefont.fnt", "raylib-dejavu/dejavu.fnt"};

TEST_F(PackedFonts, GlyphsInOneChannelDrawAsFromTheirChannelAlone) {
    for (const char* name : kFonts) {
        SCOPED_TRACE(name);
        LoadedFont source;
        source.Load((fs::path(LETTERWICK_CORPUS_DIR) / name).string().c_str());
        ASSERT_NE(source.descriptor, nullptr);
        WritePackedAndTwin(source);
        session->engine().SetBMFont("twin.fnt", 1);
        session->engine().SetBMFont("packed.fnt", 2);
        ExpectSameDrawing(TextsOfEveryGlyph(*source.descriptor));
    }
}

// Glyphs naming all four channels, or two, and every glyph of a font that is not packed, draw
// from their pages whole, as they always did: a packed font of them draws as the same font
// unpacked.
TEST_F(PackedFonts, GlyphsInSeveralChannelsDrawFromTheWholePage) {
    LoadedFont source;
    source.Load((fs::path(LETTERWICK_CORPUS_DIR) / kFonts[0]).string().c_str());
    ASSERT_NE(source.descriptor, nullptr);
    const FontDescriptor& font = *source.descriptor;
    FontText packed{" packed=1", {}, {}, &font};
    FontText plain{" packed=0", {}, {}, &font};
    for (int32_t i = 0; i < font.pages; ++i) {
        const std::string file = (fs::path(LETTERWICK_CORPUS_DIR) / "gdx-multipage" /
                                  (i == 0 ? "multipagefont1.png" : "multipagefont2.png"))
                                     .string();
        packed.pages.push_back(file);
        plain.pages.push_back(file);
    }
    for (int32_t i = 0; i < font.charsCount; ++i) {
        CharEntry glyph = font.charTable[i];
        glyph.chnl = i % 2 ? 15 : 3;
        packed.glyphs.push_back(glyph);
        plain.glyphs.push_back(glyph);
    }
    testing_support::WriteFile("packed.fnt", packed.Text());
    testing_support::WriteFile("plain.fnt", plain.Text());
    session->engine().SetBMFont("plain.fnt", 1);
    session->engine().SetBMFont("packed.fnt", 2);
    ExpectSameDrawing(TextsOfEveryGlyph(font));
}

}  // namespace
