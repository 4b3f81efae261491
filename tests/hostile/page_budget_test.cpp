// Many small page files that each decode to hundreds of megabytes, through the real plug-in:
// the pages of one font together hold no more than their budget, a page that would pass it is
// a missing page, and the pages that still fit after it are read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "font/loaded_font.h"
#include "host/bitmap.h"
#include "host/engine_session.h"
#include "hostile/heap_counter.h"
#include "hostile/png_forms.h"
#include "support/scratch.h"

using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace {

constexpr size_t kMiB = size_t{1} << 20;
// The most a page may be, 2^26 pixels, in one bit a pixel: 64 MiB of grey decoded from 86 kB.
constexpr int kWide = 16384, kHigh = 4096;
constexpr int kHugePages = 7;  // 448 MiB, and room for a small page more
constexpr int kRefusedPages = 24;
// Decoding one page holds its file and its inflated rows besides its pixels, for a moment.
constexpr size_t kDecodingBytes = 32 * kMiB;

std::string PageLine(int page) {
    return "page id=" + std::to_string(page) + " file=\"page" + std::to_string(page) + ".png\"\n";
}

std::string CharLine(char id, int page) {
    return "char id=" + std::to_string(int(id)) +
           " x=0 y=0 width=4 height=4 xadvance=5 page=" + std::to_string(page) + "\n";
}

TEST(PageBudget, PagesPastTheBudgetAreMissingAndTheRestDraw) {
    ScratchDir scratch;
    const std::string huge = hostile::CompressedPng(kWide, kHigh, hostile::kGrey, 1, '\xFF');
    ASSERT_LT(huge.size(), 128 * 1024u);
    // A paletted page claiming as much: RGB when decoded, 192 MiB, refused before decoding.
    const std::string rgb = hostile::PngClaimingSize(
        hostile::SolidPng(16, 16, hostile::kPaletted, 8, std::string(1, '\0'), "\xFF\xFF\xFF"),
        kWide, kHigh);
    const std::string small = hostile::SolidPng(16, 16, hostile::kGrey, 8, "\xFF");

    const int smallPage = kHugePages + 1;
    const int lastPage = smallPage + kRefusedPages;
    std::string font = "info face=\"Budget\" size=12\ncommon lineHeight=12 base=10 pages=" +
                       std::to_string(lastPage + 1) + "\n";
    for (int page = 0; page <= lastPage; ++page) {
        font += PageLine(page);
        const std::string& image = page < kHugePages    ? huge
                                   : page == kHugePages ? rgb
                                   : page == smallPage  ? small
                                                        : huge;
        WriteFile("page" + std::to_string(page) + ".png", image);
    }
    font += "chars count=4\n" + CharLine('A', 0) + CharLine('B', kHugePages) +
            CharLine('C', smallPage) + CharLine('D', lastPage);
    WriteFile("budget.fnt", font);

    std::string error;
    std::unique_ptr<host::EngineSession> session =
        host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
    ASSERT_NE(session, nullptr) << error;
    session->engine().recording = false;
    const size_t before = hostile::HeapInUse();
    hostile::ResetHeapPeak();
    session->engine().SetBMFont("budget.fnt", 1);
    const size_t held = hostile::HeapInUse() - before;
    const size_t peak = hostile::HeapPeak() - before;
    IAGSFontRenderer* renderer = session->renderer(1);
    ASSERT_NE(renderer, nullptr);
    if (hostile::HeapCounted()) {
        std::printf("held %zu MiB, peak %zu MiB while loading\n", held / kMiB, peak / kMiB);
        EXPECT_GE(held, kHugePages * 64 * kMiB);
        EXPECT_LE(held, LoadedFont::kPagesMaxBytes + kMiB);
        EXPECT_LE(peak, LoadedFont::kPagesMaxBytes + kDecodingBytes);
    }

    // A and C draw from their pages; B and D, on pages left out, draw nothing.
    host::Bitmap bitmap(32, 16, 32);
    renderer->RenderText("ABCD", 1, bitmap.handle(), 0, 0, 0xFFFFFF);
    int drawn = 0, drawnAtC = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            drawn += bitmap.Pixel(x, y) != 0;
            drawnAtC += x >= 10 && x < 14 && bitmap.Pixel(x, y) != 0;
        }
    }
    EXPECT_EQ(drawn, 32);
    EXPECT_EQ(drawnAtC, 16);
    EXPECT_TRUE(bitmap.GuardsIntact());
    session->Shutdown();
    EXPECT_LE(hostile::HeapInUse(), before + kMiB);
}

// A packed font's RGBA page is kept as the planes of the channels its glyphs lie in, and whole
// besides only while some glyph draws from all its channels: its planes hold no more than it.
TEST(PageBudget, PackedPagesHoldNoMoreThanTheirPlanesNeed) {
    ScratchDir scratch;
    constexpr int kSide = 2048;  // 16 MiB of RGBA
    WriteFile("packed.png",
              hostile::CompressedPng(kSide, kSide, hostile::kPaletted, 1, '\xFF',
                                     std::string("\0\0\0\xFF\xFF\xFF", 6), "\xFF\xFF"));
    const struct {
        const char* chnls;  // of A, B, C and D
        size_t kept;        // in sixteenths of the decoded page
    } cases[] = {{"1248", 16}, {"1244", 12}, {"4444", 4}, {"124F", 28}, {"FFFF", 16}};
    for (const auto& c : cases) {
        std::string font =
            "info face=\"Packed\" size=12\n"
            "common lineHeight=12 base=10 pages=1 packed=1\n" +
            PageLine(0) + "chars count=4\n";
        for (int i = 0; i < 4; ++i) {
            const int chnl = c.chnls[i] == 'F' ? 15 : c.chnls[i] - '0';
            font += "char id=" + std::to_string(65 + i) +
                    " x=0 y=0 width=4 height=4 xadvance=5 page=0 chnl=" + std::to_string(chnl) +
                    "\n";
        }
        WriteFile("packed.fnt", font);
        std::filesystem::copy_file("packed.png", "page0.png",
                                   std::filesystem::copy_options::overwrite_existing);

        std::string error;
        std::unique_ptr<host::EngineSession> session =
            host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
        ASSERT_NE(session, nullptr) << error;
        session->engine().recording = false;
        const size_t before = hostile::HeapInUse();
        session->engine().SetBMFont("packed.fnt", 1);
        const size_t held = hostile::HeapInUse() - before;
        IAGSFontRenderer* renderer = session->renderer(1);
        ASSERT_NE(renderer, nullptr);
        if (hostile::HeapCounted()) {
            const size_t page = size_t{kSide} * kSide * 4;
            EXPECT_GE(held, page / 16 * c.kept) << c.chnls;
            EXPECT_LE(held, page / 16 * c.kept + kMiB) << c.chnls;
        }
        host::Bitmap bitmap(32, 16, 32);
        renderer->RenderText("ABCD", 1, bitmap.handle(), 0, 0, 0xFFFFFF);
        int drawn = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) drawn += bitmap.Pixel(x, y) != 0;
        }
        EXPECT_EQ(drawn, 4 * 16) << c.chnls;
    }
}

}  // namespace
