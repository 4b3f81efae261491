// Real fonts drawn through the real plug-in, compared with pictures that were looked at and
// found right. Set LETTERWICK_UPDATE_GOLDEN=1 to write the pictures anew (then look at them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "font/page_decoder.h"
#include "host/bitmap.h"
#include "host/engine_session.h"
#include "host/png_write.h"

namespace {

// The name serves as both the failure trace and the picture's file name, so it must be unique, and
// renaming a case means renaming its picture.
struct GoldenCase {
    const char* name;
    const char* font;  // relative to the corpus
    const char* text;
};

// Texts are UTF-8 with the bytes beyond ASCII escaped. A hex escape takes in every hex digit that
// follows, so a letter from a to f right after one would need a split string literal.
const GoldenCase kCases[] = {
    {"el-messiri-kerning", "heaps-el-messiri/bmfont_text.fnt", "Hello, W\xC3\xB6rld! AVAWAY To"},
    {"pixantiqua-grey", "raylib-pixantiqua/pixantiqua.fnt", "Pixel Antiqua 1234"},
    {"dejavu-cyrillic", "raylib-dejavu/dejavu.fnt",
     "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80"},
    {"multipage", "gdx-multipage/multipagefont.fnt", "Two pages: xyz 789"},
};

// The bitmap as RGB bytes, rows top first.
std::vector<unsigned char> ToRgb(const host::Bitmap& bitmap) {
    std::vector<unsigned char> rgb;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const uint32_t pixel = bitmap.Pixel(x, y);
            // Red sits in bits 16 to 23 and the top byte is dropped: the background 0xFF202040
            // becomes 0x20, 0x20, 0x40.
            rgb.push_back(static_cast<unsigned char>(pixel >> 16));
            rgb.push_back(static_cast<unsigned char>(pixel >> 8));
            rgb.push_back(static_cast<unsigned char>(pixel));
        }
    }
    return rgb;
}

TEST(Golden, CorpusFontsDrawAsTheyLook) {
    std::string error;
    auto session = host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
    ASSERT_NE(session, nullptr) << error;
    // Only the variable's presence counts, so even a value of 0 turns updating on.
    const bool update = std::getenv("LETTERWICK_UPDATE_GOLDEN") != nullptr;
    int fontNumber = 0;
    for (const GoldenCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string font = std::string(LETTERWICK_CORPUS_DIR) + "/" + c.font;
        session->engine().SetBMFont(font.c_str(), fontNumber);
        IAGSFontRenderer* renderer = session->renderer(fontNumber);
        ASSERT_NE(renderer, nullptr);
        const int margin = 4;
        // The size comes from the renderer's own measurements, so a change in text width or height
        // fails the test even if the glyphs look the same.
        host::Bitmap bitmap(renderer->GetTextWidth(c.text, fontNumber) + 2 * margin,
                            renderer->GetTextHeight(c.text, fontNumber) + 2 * margin, 32);
        bitmap.Fill(0xFF202040);
        renderer->RenderText(c.text, fontNumber, bitmap.handle(), margin, margin, 0xF0E060);
        const std::vector<unsigned char> rgb = ToRgb(bitmap);

        const std::string golden =
            std::string(LETTERWICK_TEST_DATA_DIR) + "/golden/" + c.name + ".png";
        // An update still goes on to the comparison below, which checks that the new picture reads
        // back as the same pixels.
        if (update) {
            ASSERT_TRUE(write_png_file(golden.c_str(), bitmap.width(), bitmap.height(), 3,
                                       rgb.data(), bitmap.width() * 3));
        }
        int width = 0, height = 0, channels = 0;
        unsigned char* expected = decode_page_image(golden.c_str(), &width, &height, &channels);
        ASSERT_NE(expected, nullptr) << "missing " << golden;
        EXPECT_EQ(width, bitmap.width());
        EXPECT_EQ(height, bitmap.height());
        EXPECT_EQ(channels, 3);
        // The size checks above don't stop the test, and a smaller picture would make the copy
        // read past the end of the decoded buffer.
        if (width == bitmap.width() && height == bitmap.height() && channels == 3) {
            EXPECT_EQ(std::vector<unsigned char>(expected, expected + rgb.size()), rgb);
        }
        free_page_image(expected);
        ++fontNumber;
    }
}

}  // namespace
