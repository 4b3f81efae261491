// The engine's clip rectangle, as GUI controls set it on the bitmap before they ask for text:
// real fonts drawn through the real plug-in onto the stand-in's bitmaps, whose structure has
// the engine's shape. A clipped drawing must be exactly the unclipped one inside the rectangle
// and the background everywhere else; a structure that is not plainly the engine's must be
// drawn on as if it had no rectangle. The table runs once more on the renderer object in this
// process, for each row path the processor has, since the library takes only the fastest.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/bitmap.h"
#include "host/engine_session.h"
#include "plugin/letterwick.h"
#include "render/glyph_rows.h"

namespace {

// PixAntiqua has a grey page and xoffsets down to -8, so its "j" starts left of the pen; the
// bmGlyph font has coloured, anti-aliased RGBA glyphs, for page colours and smoothing.
const char* const kFonts[] = {"raylib-pixantiqua/pixantiqua.fnt", "pixi-bmglyph/bmtxt-test.txt"};
const char kText[] = "jinx Wave";
const int kDepths[] = {8, 15, 16, 24, 32};
const struct {
    bool smooth;
    bool pageColours;
} kOptions[] = {{false, false}, {true, false}, {false, true}, {true, true}};

// The bitmap is smaller than the text, which starts above and left of it: the bitmap's own
// edges clip too.
constexpr int kWidth = 61;
constexpr int kHeight = 27;
constexpr int kTextX = -2;
constexpr int kTextY = -4;

struct Rect {
    int left, top, right, bottom;
};

const struct ClipCase {
    const char* name;
    bool on;
    Rect rect;
} kClips[] = {
    {"none (clipping off, rectangle ignored)", false, {20, 8, 30, 12}},
    {"whole bitmap", true, {0, 0, kWidth, kHeight}},
    {"inside", true, {7, 5, kWidth - 9, kHeight - 6}},
    {"one pixel", true, {12, 14, 13, 15}},
    {"empty, no columns", true, {20, 0, 20, kHeight}},
    {"empty, no rows", true, {0, 9, kWidth, 9}},
    {"empty, right before left", true, {30, 5, 10, 20}},
    {"touching the left edge", true, {0, 3, kWidth / 2, kHeight - 3}},
    {"touching the right edge", true, {kWidth / 2, 3, kWidth, kHeight - 3}},
    {"touching the top edge", true, {3, 0, kWidth - 3, kHeight / 2}},
    {"touching the bottom edge", true, {3, kHeight / 2, kWidth - 3, kHeight}},
};

uint32_t Background(int depth) {
    const uint32_t value = 0x80235A91u;
    switch (depth) {
        case 8:
            return value & 0xFFu;
        case 15:
        case 16:
            return value & 0xFFFFu;
        case 24:
            return value & 0xFFFFFFu;
        default:
            return value;
    }
}

// A colour number as the engine hands it over at each depth.
int Colour(int depth) {
    if (depth == 8) return 0x2A;
    if (depth <= 16) return 0x7BEF;
    return 0xF0C040;
}

std::vector<uint32_t> Pixels(const host::Bitmap& bitmap) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) pixels.push_back(bitmap.Pixel(x, y));
    }
    return pixels;
}

// The row paths this processor has, plain first.
std::vector<glyph_rows::RowPath> RowPaths() {
    std::vector<glyph_rows::RowPath> paths;
    for (auto path :
         {glyph_rows::RowPath::Plain, glyph_rows::RowPath::Sse2, glyph_rows::RowPath::Avx2}) {
        if (path <= glyph_rows::AskProcessorForRowPath()) paths.push_back(path);
    }
    return paths;
}

class ClipRectangle : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        session = host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
        ASSERT_NE(session, nullptr) << error;
        local.engine = &localEngine;
    }

    void TearDown() override { glyph_rows::RowPathLimit() = glyph_rows::RowPath::Avx2; }

    // Loads every font under its index for every option pair, font number font * 4 + option,
    // in the library and in the renderer object here.
    void LoadFonts() {
        for (int font = 0; font < 2; ++font) {
            const std::string path = std::string(LETTERWICK_CORPUS_DIR) + "/" + kFonts[font];
            for (int option = 0; option < 4; ++option) {
                const int number = font * 4 + option;
                session->engine().SetBMFont(path.c_str(), number);
                ASSERT_NE(session->renderer(number), nullptr) << path;
                ASSERT_TRUE(session->engine().CallScript("SetBMFontSmoothing", number,
                                                         kOptions[option].smooth));
                ASSERT_TRUE(session->engine().CallScript("SetBMFontPageColours", number,
                                                         kOptions[option].pageColours));
                local.LoadFont(path.c_str(), number);
                ASSERT_NE(local.FindFont(number), nullptr) << path;
                local.OptionsToChange(number).smooth = kOptions[option].smooth;
                local.OptionsToChange(number).pageColours = kOptions[option].pageColours;
            }
        }
    }

    // Runs `check` with the library's renderer, then with the renderer object here on each
    // row path.
    template <typename Check>
    void OnEveryRenderer(Check&& check) {
        {
            SCOPED_TRACE("the library");
            renderer = nullptr;
            check();
        }
        for (glyph_rows::RowPath path : RowPaths()) {
            SCOPED_TRACE(testing::Message() << "here, row path " << static_cast<int>(path));
            glyph_rows::RowPathLimit() = path;
            renderer = &local;
            check();
        }
    }

    // Draws the text in the font number onto the bitmap, filled with the background first.
    void Draw(int number, host::Bitmap* bitmap) {
        bitmap->Fill(Background(bitmap->depth()));
        IAGSFontRenderer* drawing = renderer != nullptr ? renderer : session->renderer(number);
        drawing->RenderText(kText, number, bitmap->handle(), kTextX, kTextY,
                            Colour(bitmap->depth()));
        EXPECT_TRUE(bitmap->GuardsIntact());
        EXPECT_EQ(session->engine().unreleasedSurfaces(), 0);
        EXPECT_EQ(localEngine.unreleasedSurfaces(), 0);
    }

    // The drawing with clipping off: what every clip rectangle cuts from.
    std::vector<uint32_t> Unclipped(int number, int depth) {
        host::Bitmap bitmap(kWidth, kHeight, depth);
        bitmap.structure().ClipOff();
        Draw(number, &bitmap);
        return Pixels(bitmap);
    }

    std::unique_ptr<host::EngineSession> session;
    host::StandInEngine localEngine;
    Letterwick local;                      // draws into localEngine's bitmaps, on any row path
    IAGSFontRenderer* renderer = nullptr;  // local, or null for the library's
};

// Each clip case at the depth, drawn by `draw`: the unclipped pixels inside the rectangle,
// the background outside.
void ExpectEveryClip(const std::vector<uint32_t>& unclipped, uint32_t background,
                     const std::function<void(host::Bitmap*)>& draw, int depth) {
    int drawnOutside = 0, drawnInside = 0;  // of the "inside" rectangle, unclipped
    for (const ClipCase& clip : kClips) {
        SCOPED_TRACE(clip.name);
        host::Bitmap bitmap(kWidth, kHeight, depth);
        const Rect& r = clip.rect;
        bitmap.structure().SetClip(r.left, r.top, r.right, r.bottom);
        if (!clip.on) bitmap.structure().ClipOff();
        draw(&bitmap);
        const std::vector<uint32_t> drawn = Pixels(bitmap);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool kept =
                    !clip.on || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
                const size_t at = size_t(y * kWidth + x);
                ASSERT_EQ(drawn[at], kept ? unclipped[at] : background) << "at " << x << "," << y;
                if (std::string(clip.name) == "inside" && unclipped[at] != background) {
                    ++(kept ? drawnInside : drawnOutside);
                }
            }
        }
    }
    // The rectangle really cut something, and kept something.
    EXPECT_GT(drawnInside, 0);
    EXPECT_GT(drawnOutside, 0);
}

// Every font, depth and option pair, under every rectangle.
TEST_F(ClipRectangle, DrawsTheUnclippedPixelsInsideTheRectangleAndNoOthers) {
    LoadFonts();
    OnEveryRenderer([&] {
        for (int depth : kDepths) {
            for (int number = 0; number < 8; ++number) {
                SCOPED_TRACE(testing::Message()
                             << kFonts[number / 4] << " at " << depth << " bits, smooth "
                             << kOptions[number % 4].smooth << ", page colours "
                             << kOptions[number % 4].pageColours);
                ExpectEveryClip(
                    Unclipped(number, depth), Background(depth),
                    [&](host::Bitmap* bitmap) { Draw(number, bitmap); }, depth);
            }
        }
    });
}

// A bitmap whose structure fails one check is drawn on as if it had no clip rectangle, although
// a small one is set: a plug-in that read it anyway would clip.
TEST_F(ClipRectangle, AStructureThatIsNotPlainlyTheEnginesIsDrawnWhole) {
    LoadFonts();
    const Rect small{7, 5, 20, 15};
    const struct {
        const char* name;
        host::RowTable rowTable;
        void (*spoil)(host::ClipHead*);
    } kFaults[] = {
        {"w is not the width", host::RowTable::EndsStructure, [](host::ClipHead* h) { ++h->w; }},
        {"h is not the height", host::RowTable::EndsStructure, [](host::ClipHead* h) { --h->h; }},
        {"clip is 2", host::RowTable::EndsStructure, [](host::ClipHead* h) { h->clip = 2; }},
        {"clip is -1", host::RowTable::EndsStructure, [](host::ClipHead* h) { h->clip = -1; }},
        {"cl below 0", host::RowTable::EndsStructure, [](host::ClipHead* h) { h->cl = -1; }},
        {"cl past w", host::RowTable::EndsStructure, [](host::ClipHead* h) { h->cl = h->w + 1; }},
        {"cr below 0", host::RowTable::EndsStructure, [](host::ClipHead* h) { h->cr = -1; }},
        {"cr past w", host::RowTable::EndsStructure, [](host::ClipHead* h) { h->cr = h->w + 1; }},
        {"ct below 0", host::RowTable::EndsStructure, [](host::ClipHead* h) { h->ct = -1; }},
        {"ct past h", host::RowTable::EndsStructure, [](host::ClipHead* h) { h->ct = h->h + 1; }},
        {"cb below 0", host::RowTable::EndsStructure, [](host::ClipHead* h) { h->cb = -1; }},
        {"cb past h", host::RowTable::EndsStructure, [](host::ClipHead* h) { h->cb = h->h + 1; }},
        {"row table far after the start", host::RowTable::FarAfterStart, nullptr},
        {"row table before the start", host::RowTable::BeforeStart, nullptr},
    };
    OnEveryRenderer([&] {
        for (int depth : kDepths) {
            for (int number = 0; number < 8; ++number) {
                SCOPED_TRACE(testing::Message() << "font number " << number << " at " << depth);
                const std::vector<uint32_t> unclipped = Unclipped(number, depth);
                for (const auto& fault : kFaults) {
                    SCOPED_TRACE(fault.name);
                    host::Bitmap bitmap(kWidth, kHeight, depth, fault.rowTable);
                    bitmap.structure().SetClip(small.left, small.top, small.right, small.bottom);
                    if (fault.spoil != nullptr) {
                        host::ClipHead head = bitmap.structure().clipHead();
                        fault.spoil(&head);
                        bitmap.structure().SetClipHead(head);
                    }
                    Draw(number, &bitmap);
                    ASSERT_EQ(Pixels(bitmap), unclipped);
                }
            }
        }
    });
}

}  // namespace
