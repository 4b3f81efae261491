// The script options tried as a game uses them: the built plug-in in the stand-in engine, a
// font written to a scratch folder, and the script functions called the way the engine calls
// them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "host/bitmap.h"
#include "host/engine_session.h"
#include "support/scratch.h"

namespace options_testing {

// A descriptor of one page, page.png, with these char lines.
inline std::string FontText(const std::string& charLines) {
    return "info face=\"Options\" size=16\n"
           "common lineHeight=16 base=12 scaleW=256 scaleH=16 pages=1\n"
           "page id=0 file=\"page.png\"\n"
           "chars count=0\n" +
           charLines;
}

// One glyph for the id, its rectangle at (x, y) on the page, drawn at the pen with no offset.
inline std::string CharLine(int id, int x, int y, int width, int height, int xadvance = -1) {
    return "char id=" + std::to_string(id) + " x=" + std::to_string(x) + " y=" + std::to_string(y) +
           " width=" + std::to_string(width) + " height=" + std::to_string(height) +
           " xoffset=0 yoffset=0 xadvance=" + std::to_string(xadvance < 0 ? width : xadvance) +
           " page=0\n";
}

class OptionsTest : public ::testing::Test {
  protected:
    void SetUp() override { Start(host::StandInEngine::kEngineVersion); }

    // (Re)starts the plug-in in an engine (a plain stand-in when null) that tells it this
    // interface version.
    void Start(int version, std::unique_ptr<host::StandInEngine> engine = nullptr) {
        session.reset();
        if (engine == nullptr) engine = std::make_unique<host::StandInEngine>();
        engine->version = version;
        std::string error;
        session = host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error, std::move(engine));
        ASSERT_NE(session, nullptr) << error;
    }

    // Writes the page and the font and loads them under fontNumber; answers its renderer.
    IAGSFontRenderer* Load(const testing_support::Page& page, const std::string& charLines,
                           int fontNumber = 1) {
        testing_support::WritePng("page.png", page);
        testing_support::WriteFile("font.fnt", FontText(charLines));
        engine().SetBMFont("font.fnt", fontNumber);
        return session->renderer(fontNumber);
    }

    // A script call such as SetBMFontSmoothing(fontNumber, true), with the arguments as the
    // engine passes them.
    void Script(const char* function, intptr_t fontNumber, intptr_t value) {
        EXPECT_TRUE(engine().CallScript(function, fontNumber, value)) << function;
    }

    host::StandInEngine& engine() { return session->engine(); }

    testing_support::ScratchDir scratch;
    std::unique_ptr<host::EngineSession> session;
};

// The rule for one 32-bit pixel, written out from its description: `ink` drawn with coverage c
// over d.
inline uint32_t Smoothed(uint32_t ink, uint32_t d, uint32_t c) {
    if (c == 0) return d;
    if (c == 255) return ink;
    if ((d & 0xFFFFFF) == 0xFF00FF) return (ink & 0xFFFFFF) | c << 24;
    const uint32_t k = c + 1;
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const uint32_t i = (ink >> shift) & 0xFF, o = (d >> shift) & 0xFF;
        out |= ((i * k + o * (256 - k)) >> 8) << shift;
    }
    const uint32_t alpha = d >> 24 > c ? d >> 24 : c;
    return out | alpha << 24;
}

// The colour tinted by the page's red, green and blue.
inline uint32_t Tinted(uint32_t colour, uint32_t red, uint32_t green, uint32_t blue) {
    auto tint = [&](uint32_t page, int shift) {
        return ((page * ((colour >> shift) & 0xFF) + 127) / 255) << shift;
    };
    return (colour & 0xFF000000) | tint(red, 16) | tint(green, 8) | tint(blue, 0);
}

// What a page pixel of `channels` bytes makes of d with the colour's pixel C.
inline uint32_t Expected(const uint8_t* page, int channels, uint32_t d, uint32_t colour,
                         bool smooth, bool pageColours) {
    uint32_t c = 0, red = 255, green = 255, blue = 255;
    switch (channels) {
        case 1:
            c = page[0];
            break;
        case 2:
            c = page[1];
            red = green = blue = page[0];
            break;
        case 3:
            c = std::max({page[0], page[1], page[2]});
            red = page[0], green = page[1], blue = page[2];
            break;
        default:
            c = page[3];
            red = page[0], green = page[1], blue = page[2];
            break;
    }
    const uint32_t ink = pageColours ? Tinted(colour, red, green, blue) : colour;
    if (smooth) return Smoothed(ink, d, c);
    return c != 0 ? ink : d;
}

}  // namespace options_testing
