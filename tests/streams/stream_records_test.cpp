// The plug-in's engine files read every corpus font from the engine's streams exactly as from
// its files: the same record byte for byte, and the same page pixels, also from a stream that
// gives a few bytes a read.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "font/font_files.h"
#include "font/page_decoder.h"
#include "host/engine.h"
#include "plugin/engine_files.h"
#include "support/corpus.h"
#include "support/same_record.h"

namespace fs = std::filesystem;

namespace {

// Lets Descriptor release a record through free_font_descriptor even when a failed ASSERT returns
// from the test early.
struct DescriptorFree {
    void operator()(FontDescriptor* descriptor) const { free_font_descriptor(descriptor); }
};
using Descriptor = std::unique_ptr<FontDescriptor, DescriptorFree>;

// Owns the pixels of one decoded page and frees them on destruction. Copying is deleted because
// two copies would free the same pixels twice.
struct Image {
    PageImage page;
    explicit Image(PageImage p) : page(p) {}
    ~Image() { free_page_image(page.pixels); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
};

// A failed ASSERT here returns from this helper only, so the caller goes on to its next page. The
// sizes must match before the memcmp, since the byte count is taken from the file's page alone.
void ExpectSamePixels(const PageImage& file, const PageImage& stream) {
    ASSERT_NE(file.pixels, nullptr);
    ASSERT_NE(stream.pixels, nullptr);
    ASSERT_EQ(file.width, stream.width);
    ASSERT_EQ(file.height, stream.height);
    ASSERT_EQ(file.channels, stream.channels);
    // Widening each factor first keeps the product out of int arithmetic.
    const size_t bytes = size_t(file.width) * size_t(file.height) * size_t(file.channels);
    EXPECT_EQ(std::memcmp(file.pixels, stream.pixels, bytes), 0);
}

TEST(StreamRecords, EveryCorpusFontReadsFromAStreamAsFromItsFile) {
    size_t pagesCompared = 0;
    for (const testing_support::CorpusFont& font : testing_support::CorpusFonts()) {
        SCOPED_TRACE(font.descriptor.string());
        // Each pass has its own engine, so faults and streams from one do not carry into the
        // other.
        for (host::StreamFault way : {host::StreamFault::kNone, host::StreamFault::kTrickle}) {
            host::StandInEngine engine;
            engine.files.dataFolder = font.folder;
            EngineFontFiles files(&engine);
            const std::string name = "$DATA$/" + font.descriptor.filename().string();
            // Faults are keyed by the full requested name, so this must be the same string that
            // ReadDescriptor is given below.
            engine.files.faults[name] = way;

            Descriptor fromFile(load_font_descriptor(font.descriptor.c_str()));
            Descriptor fromStream(files.ReadDescriptor(FileName{FileRoute::kGame, name}, nullptr));
            ASSERT_NE(fromFile, nullptr);
            ASSERT_NE(fromStream, nullptr);
            testing_support::ExpectSameRecord(*fromFile, *fromStream);

            // Each page that lies beside the descriptor under the name it is given.
            for (int32_t i = 0; i < fromFile->pages; ++i) {
                const char* value = fromFile->pageTable[i].file;
                if (value == nullptr) continue;
                const std::string page = PageFileName(value);
                // A page that is skipped here is not a failure; the count at the end guards
                // against skipping too many.
                if (page.empty() || !fs::is_regular_file(font.folder / page)) continue;
                engine.files.faults["$DATA$/" + page] = way;
                LocalFontFiles local;
                const AnyPageRoom room;
                Image fromPageFile(local.ReadPage(
                    FileName{FileRoute::kLocal, (font.folder / page).string()}, room));
                Image fromPageStream(
                    files.ReadPage(FileName{FileRoute::kGame, "$DATA$/" + page}, room));
                ExpectSamePixels(fromPageFile.page, fromPageStream.page);
                ++pagesCompared;
            }
            // Checked once per pass, after the descriptor and its pages have been read.
            EXPECT_EQ(engine.files.undisposed(), 0);
        }
    }
    // A page counts once per pass, so 11 pages compared in both passes give 22 and are enough,
    // while 10 give 20 and fail.
    EXPECT_GT(pagesCompared, 20u);
}

}  // namespace
