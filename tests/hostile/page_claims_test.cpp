// Page images whose headers claim more than the plug-in decodes, in every format stb_image
// reads: the decoder refuses them after the header, and a font naming them loads with those
// pages missing, holding no more memory than the header reads took.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "font/page_decoder.h"
#include "host/bitmap.h"
#include "host/engine_session.h"
#include "hostile/heap_counter.h"
#include "hostile/image_forms.h"
#include "hostile/png_forms.h"
#include "support/scratch.h"

using hostile::ImageForm;
using hostile::ImageForms;
using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace {

// A header read holds the decoder's state (stb_image's GIF and JPEG state are the largest, some
// tens of kB) and the opened file's buffer. Decoding any claim below would take gigabytes.
constexpr size_t kHeaderReadBytes = 256 * 1024;
// A load of the small fonts below: the reader's line block, the records, the indexes, and a
// header read for each page.
constexpr size_t kFontLoadBytes = 1024 * 1024;

struct PixelsFree {
    void operator()(unsigned char* pixels) const { free_page_image(pixels); }
};
using Pixels = std::unique_ptr<unsigned char, PixelsFree>;

const unsigned char* Bytes(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

std::string FormName(const ::testing::TestParamInfo<ImageForm>& test) { return test.param.name; }

std::string Claim(const ImageForm& form) { return form.make(form.claimWidth, form.claimHeight); }

std::string Claim(const std::string& name) {
    for (const ImageForm& form : ImageForms()) {
        if (form.name == name) return Claim(form);
    }
    ADD_FAILURE() << "no image form " << name;
    return "";
}

class PageDecoderForm : public ::testing::TestWithParam<ImageForm> {
  protected:
    ScratchDir scratch;
};

// The forms are real images: at one pixel each decodes, from a file and from memory alike.
TEST_P(PageDecoderForm, OnePixelImageDecodesFromFileAndMemory) {
    const ImageForm& form = GetParam();
    const std::string image = form.make(1, 1);
    WriteFile("page.png", image);  // the name says PNG whatever the format

    int width = -1, height = -1;
    EXPECT_EQ(read_page_image_header("page.png", &width, &height), PAGE_IMAGE_FITS);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(read_page_image_header_from_memory(Bytes(image), image.size(), &width, &height),
              PAGE_IMAGE_FITS);

    int channels = 0;
    const Pixels fromFile(decode_page_image("page.png", &width, &height, &channels));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(width * 10 + height, 11);
    ASSERT_EQ(channels, form.channels);
    int memoryWidth = 0, memoryHeight = 0, memoryChannels = 0;
    const Pixels fromMemory(decode_page_image_from_memory(Bytes(image), image.size(), &memoryWidth,
                                                          &memoryHeight, &memoryChannels));
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_EQ(memoryWidth * 10 + memoryHeight, 11);
    ASSERT_EQ(memoryChannels, channels);
    EXPECT_EQ(std::string(fromFile.get(), fromFile.get() + channels),
              std::string(fromMemory.get(), fromMemory.get() + channels));
}

// The claim is read as written, refused, and costs no more than reading it.
TEST_P(PageDecoderForm, HugeClaimIsRefusedAfterItsHeader) {
    const ImageForm& form = GetParam();
    const std::string image = Claim(form);
    WriteFile("page.png", image);

    const size_t before = hostile::HeapInUse();
    hostile::ResetHeapPeak();
    int width = 0, height = 0, channels = 0;
    EXPECT_EQ(read_page_image_header("page.png", &width, &height), PAGE_IMAGE_TOO_LARGE);
    EXPECT_EQ(width, form.claimWidth);
    EXPECT_EQ(height, form.claimHeight);
    width = height = 0;
    EXPECT_EQ(read_page_image_header_from_memory(Bytes(image), image.size(), &width, &height),
              PAGE_IMAGE_TOO_LARGE);
    EXPECT_EQ(width, form.claimWidth);
    EXPECT_EQ(height, form.claimHeight);

    EXPECT_EQ(decode_page_image("page.png", &width, &height, &channels), nullptr);
    EXPECT_EQ(width + height + channels, 0);
    EXPECT_EQ(decode_page_image_from_memory(Bytes(image), image.size(), &width, &height, &channels),
              nullptr);
    EXPECT_EQ(width + height + channels, 0);
    if (hostile::HeapCounted()) {
        EXPECT_LE(hostile::HeapPeak() - before, kHeaderReadBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, PageDecoderForm, ::testing::ValuesIn(ImageForms()), FormName);

// Both limits at their edges, read from TGA headers.
TEST(PageDecoder, LimitsHoldAtTheirEdges) {
    struct Claim {
        int width, height;
        PageImageHeader header;
    };
    const Claim claims[] = {
        {16384, 4096, PAGE_IMAGE_FITS},       {4096, 16384, PAGE_IMAGE_FITS},
        {8192, 8192, PAGE_IMAGE_FITS},        {16384, 1, PAGE_IMAGE_FITS},
        {16385, 1, PAGE_IMAGE_TOO_LARGE},     {1, 16385, PAGE_IMAGE_TOO_LARGE},
        {16384, 4097, PAGE_IMAGE_TOO_LARGE},  {8193, 8193, PAGE_IMAGE_TOO_LARGE},
        {16384, 16384, PAGE_IMAGE_TOO_LARGE}, {65535, 65535, PAGE_IMAGE_TOO_LARGE},
    };
    for (const Claim& claim : claims) {
        const std::string tga = hostile::TgaImage(claim.width, claim.height);
        int width = 0, height = 0;
        EXPECT_EQ(read_page_image_header_from_memory(Bytes(tga), tga.size(), &width, &height),
                  claim.header)
            << claim.width << "x" << claim.height;
        EXPECT_EQ(width, claim.width);
        EXPECT_EQ(height, claim.height);
    }
}

// What is no image says so, and gives no size; a header that fits does not make broken pixels
// decode.
TEST(PageDecoder, NoImageAndBrokenImagesDecodeToNothing) {
    ScratchDir scratch;
    int width = 7, height = 7, channels = 7;
    EXPECT_EQ(read_page_image_header("missing.png", &width, &height), PAGE_IMAGE_NOT_OPENED);
    EXPECT_EQ(width + height, 0);
    EXPECT_EQ(decode_page_image("missing.png", &width, &height, &channels), nullptr);

    const std::string text = "info face=\"not an image\"\n";
    WriteFile("text.png", text);
    EXPECT_EQ(read_page_image_header("text.png", &width, &height), PAGE_IMAGE_NOT_AN_IMAGE);
    EXPECT_EQ(read_page_image_header_from_memory(Bytes(text), text.size(), &width, &height),
              PAGE_IMAGE_NOT_AN_IMAGE);
    EXPECT_EQ(read_page_image_header_from_memory(nullptr, 0, &width, &height),
              PAGE_IMAGE_NOT_AN_IMAGE);
    EXPECT_EQ(read_page_image_header_from_memory(Bytes(text), 0, &width, &height),
              PAGE_IMAGE_NOT_AN_IMAGE);
    EXPECT_EQ(decode_page_image_from_memory(nullptr, 0, &width, &height, &channels), nullptr);
    EXPECT_EQ(width + height + channels, 0);

    // A whole 16 × 16 PNG cut after its header: the size is read, the pixels are not there.
    const std::string png = hostile::SolidPng(16, 16, hostile::kGrey, 8, "\xFF");
    const std::string cut = png.substr(0, 40);
    WriteFile("cut.png", cut);
    EXPECT_EQ(read_page_image_header("cut.png", &width, &height), PAGE_IMAGE_FITS);
    EXPECT_EQ(width * 100 + height, 1616);
    EXPECT_EQ(decode_page_image("cut.png", &width, &height, &channels), nullptr);
    EXPECT_EQ(width + height + channels, 0);
    EXPECT_EQ(decode_page_image_from_memory(Bytes(cut), cut.size(), &width, &height, &channels),
              nullptr);
    EXPECT_EQ(width + height + channels, 0);
}

// A font of two glyphs: "A" on page 0, "B" on page `pages - 1`.
std::string FontOnPages(int pages) {
    std::string font = "info face=\"Claims\" size=12\ncommon lineHeight=12 base=10 pages=" +
                       std::to_string(pages) + "\n";
    for (int i = 0; i < pages; ++i) {
        font += "page id=" + std::to_string(i) + " file=\"page" + std::to_string(i) + ".png\"\n";
    }
    return font + "chars count=2\nchar id=65 x=0 y=0 width=4 height=4 xadvance=5 page=0\n" +
           "char id=66 x=0 y=0 width=3 height=2 xadvance=4 page=" + std::to_string(pages - 1) +
           "\nkernings count=1\nkerning first=65 second=66 amount=-1\n";
}

struct ClaimingFont {
    std::string name;
    std::vector<std::string> pages;  // written as page0.png, page1.png, ...
};

void PrintTo(const ClaimingFont& font, std::ostream* out) { *out << font.name; }

std::vector<ClaimingFont> ClaimingFonts() {
    std::vector<ClaimingFont> fonts;
    for (const ImageForm& form : ImageForms()) fonts.push_back({form.name, {Claim(form)}});
    fonts.push_back({"TwoTgaPages", {Claim("RunLengthTga"), Claim("Tga")}});
    fonts.push_back({"BmpAndJpegPages", {Claim("Bmp"), Claim("Jpeg")}});
    return fonts;
}

class HugePageClaims : public ::testing::TestWithParam<ClaimingFont> {};

// Through the real plug-in: the font loads, measures, and draws nothing from the refused pages.
TEST_P(HugePageClaims, FontLoadsWithThosePagesMissing) {
    const ClaimingFont& font = GetParam();
    ScratchDir scratch;
    const int pages = static_cast<int>(font.pages.size());
    WriteFile("claims.fnt", FontOnPages(pages));
    for (int i = 0; i < pages; ++i) {
        WriteFile("page" + std::to_string(i) + ".png", font.pages[size_t(i)]);
    }
    std::string error;
    std::unique_ptr<host::EngineSession> session =
        host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
    ASSERT_NE(session, nullptr) << error;

    session->engine().recording = false;  // one record per page tried would count as ours
    const size_t before = hostile::HeapInUse();
    hostile::ResetHeapPeak();
    session->engine().SetBMFont("claims.fnt", 1);
    const size_t peak = hostile::HeapPeak() - before;
    IAGSFontRenderer* renderer = session->renderer(1);
    ASSERT_NE(renderer, nullptr);
    if (hostile::HeapCounted()) {
        std::printf("%s: peak %zu bytes while loading\n", font.name.c_str(), peak);
        EXPECT_LE(peak, kFontLoadBytes);
    }

    EXPECT_EQ(renderer->GetTextWidth("AB", 1), 5 - 1 + 3);
    host::Bitmap bitmap(16, 16, 32);
    renderer->RenderText("AB", 1, bitmap.handle(), 0, 0, 0xFFFFFF);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) ASSERT_EQ(bitmap.Pixel(x, y), 0u);
    }
    EXPECT_TRUE(bitmap.GuardsIntact());
}

// The same pages in the game's package, each stream claiming a length that a page file may
// have: the header, read first, refuses the page before room for the rest is made.
TEST_P(HugePageClaims, PagesFromThePackageCostOnlyTheirHeaders) {
    const ClaimingFont& font = GetParam();
    ScratchDir scratch;
    const int pages = static_cast<int>(font.pages.size());
    WriteFile("package/claims.fnt", FontOnPages(pages));
    std::string error;
    std::unique_ptr<host::EngineSession> session =
        host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
    ASSERT_NE(session, nullptr) << error;
    host::GameFiles& files = session->engine().files;
    files.dataFolder = scratch.path() / "package";
    for (int i = 0; i < pages; ++i) {
        const std::string page = "page" + std::to_string(i) + ".png";
        WriteFile("package/" + page, font.pages[size_t(i)]);
        files.faults["$DATA$/" + page] = host::StreamFault::kLargeLength;
    }

    session->engine().recording = false;
    const size_t before = hostile::HeapInUse();
    hostile::ResetHeapPeak();
    session->engine().SetBMFont("$DATA$/claims.fnt", 1);
    const size_t peak = hostile::HeapPeak() - before;
    IAGSFontRenderer* renderer = session->renderer(1);
    ASSERT_NE(renderer, nullptr);
    if (hostile::HeapCounted()) {
        EXPECT_LE(peak, kFontLoadBytes);
    }
    EXPECT_EQ(renderer->GetTextWidth("AB", 1), 5 - 1 + 3);
    EXPECT_EQ(files.undisposed(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, HugePageClaims, ::testing::ValuesIn(ClaimingFonts()),
                         [](const ::testing::TestParamInfo<ClaimingFont>& test) {
                             return test.param.name;
                         });

}  // namespace
