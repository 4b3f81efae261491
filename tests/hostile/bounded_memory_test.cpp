// Peak heap while the worst descriptors load through the real plug-in: no descriptor may make
// the plug-in hold more than 16 times the descriptor's own size. None of these fonts has a page
// image that decodes, so nothing of the peak is decoded pages, which are allowed beyond that.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/engine_session.h"
#include "hostile/heap_counter.h"
#include "support/scratch.h"

using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace {

constexpr size_t kLimitFactor = 16;
constexpr size_t kSize = 1 << 20;  // most descriptors here are about this large

// Lines made by `line(i)` until the text reaches `size`.
template <typename Line>
std::string LinesUpTo(std::string text, Line line, size_t size = kSize) {
    for (size_t i = 0; text.size() < size; ++i) text += line(i);
    return text;
}

// Lines of no kind: they fill the file, and so the room that the counts may claim.
std::string Filler(std::string text) {
    return LinesUpTo(std::move(text), [](size_t) { return std::string(99, 'x') + "\n"; });
}

std::string CountLine(size_t i) {
    static const char* kinds[] = {"common pages=", "chars count=", "kernings count="};
    return std::string(kinds[i % 3]) + "2147483647\n";
}

struct WorstDescriptor {
    const char* name;
    std::string text;
};

std::vector<WorstDescriptor> WorstDescriptors() {
    const std::string huge = "2147483647";
    return {
        // Counts as large as they can be, and nothing to fill the tables: each alone, so that
        // it may claim all the room the file has, and all three together.
        {"PagesCountAtTheLimit", Filler("common lineHeight=8 pages=" + huge + "\n")},
        {"CharsCountAtTheLimit", Filler("chars count=" + huge + "\n")},
        {"KerningsCountAtTheLimit", Filler("kernings count=" + huge + "\n")},
        {"AllCountsAtTheLimit", Filler("common lineHeight=8 pages=" + huge + "\nchars count=" +
                                       huge + "\nkernings count=" + huge + "\n")},
        // Each count line makes its table anew, for what the rest of the file could fill, so
        // the time to load grows with the square of the file: an eighth of the size will do.
        {"CountLinesOverAndOver", LinesUpTo("", CountLine, kSize / 8)},
        // The shortest entry lines, each an entry of its own: tables that grow line by line.
        {"BareCharLines", LinesUpTo("chars count=0\n", [](size_t) { return "char\n"; })},
        {"BareKerningLines", LinesUpTo("kernings count=0\n", [](size_t) { return "kerning\n"; })},
        {"BarePageLines", LinesUpTo("common pages=0\n", [](size_t) { return "page\n"; })},
        // Short lines that each add a glyph, a kerning pair or a page name to the indexes.
        {"DistinctGlyphs",
         LinesUpTo("chars count=0\n",
                   [](size_t i) { return "char id=" + std::to_string(i) + "\n"; })},
        {"DistinctGlyphsFarApart",
         LinesUpTo(
             "chars count=0\n",
             [](size_t i) { return "char id=" + std::to_string(i * 7919 + 1000003) + "\n"; })},
        {"DistinctKerningPairs",
         LinesUpTo("kernings count=0\n",
                   [](size_t i) { return "kerning first=" + std::to_string(i) + "\n"; })},
        // Two pairs, or two ids outside the dense table, in turn: every line starts a run, which
        // is what the kerning and glyph hashes are sized by.
        {"TwoKerningPairsInTurn",
         LinesUpTo("kernings count=0\n",
                   [](size_t i) { return i % 2 ? "kerning first=1\n" : "kerning\n"; })},
        {"TwoFarGlyphsInTurn",
         LinesUpTo("chars count=0\n",
                   [](size_t i) { return i % 2 ? "char id=-1\n" : "char id=-2\n"; })},
        {"PageNames", LinesUpTo("common pages=0\n",
                                [](size_t i) { return "page file=" + std::to_string(i) + "\n"; })},
        {"LongPageNames",
         LinesUpTo("common pages=0\n",
                   [](size_t) { return "page file=\"" + std::string(600, 'n') + "\"\n"; })},
        {"TenMegabyteLine", "info face=\"" + std::string(10 << 20, 'x') + "\"\n"},
        {"TenMegabyteLineWithoutLineEnd", "char id=65 " + std::string(10 << 20, '=')},
    };
}

void PrintTo(const WorstDescriptor& descriptor, std::ostream* out) { *out << descriptor.name; }

class BoundedMemory : public ::testing::TestWithParam<WorstDescriptor> {};

TEST_P(BoundedMemory, LoadingHoldsAtMostSixteenTimesTheDescriptor) {
    if (!hostile::HeapCounted()) GTEST_SKIP() << "the heap cannot be counted in this process";
    ScratchDir scratch;
    const WorstDescriptor& descriptor = GetParam();
    WriteFile("worst.fnt", descriptor.text);
    std::string error;
    std::unique_ptr<host::EngineSession> session =
        host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
    ASSERT_NE(session, nullptr) << error;

    session->engine().recording = false;  // one record per page tried would count as ours
    const size_t before = hostile::HeapInUse();
    hostile::ResetHeapPeak();
    session->engine().SetBMFont("worst.fnt", 1);
    const size_t peak = hostile::HeapPeak() - before;
    ASSERT_NE(session->renderer(1), nullptr) << "the descriptor did not load";

    const size_t limit = kLimitFactor * descriptor.text.size();
    std::printf("%s: %zu bytes, peak %zu bytes while loading (%.1f times)\n", descriptor.name,
                descriptor.text.size(), peak, double(peak) / double(descriptor.text.size()));
    EXPECT_LE(peak, limit);
}

INSTANTIATE_TEST_SUITE_P(Worst, BoundedMemory, ::testing::ValuesIn(WorstDescriptors()),
                         [](const ::testing::TestParamInfo<WorstDescriptor>& test) {
                             return std::string(test.param.name);
                         });

// The counter sees what the plug-in allocates: a font of many glyphs holds more than a font of
// one, so a peak of 0 above would be no measurement.
TEST(BoundedMemoryCounter, SeesThePluginAllocate) {
    if (!hostile::HeapCounted()) GTEST_SKIP() << "the heap cannot be counted in this process";
    ScratchDir scratch;
    WriteFile("many.fnt", LinesUpTo("chars count=0\n", [](size_t i) {
                  return "char id=" + std::to_string(i) + "\n";
              }));
    std::string error;
    std::unique_ptr<host::EngineSession> session =
        host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
    ASSERT_NE(session, nullptr) << error;
    const size_t before = hostile::HeapInUse();
    session->engine().SetBMFont("many.fnt", 1);
    EXPECT_GT(hostile::HeapInUse(), before + kSize);  // over 70000 glyphs, each indexed
}

}  // namespace
