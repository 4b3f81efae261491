/*
 * Checks how a font is loaded from its descriptor: which page files are tried and decoded, and
 * what the glyph and kerning indexes hold afterwards. The disk tests write small descriptors and
 * PNG pages by relative path into a ScratchDir, which must exist before the first write, then call
 * LoadedFont::Load and look at the descriptor, pageImages and the two indexes. PageCandidates and
 * DescriptorCandidates are checked apart from that, as plain lists of paths in the order they are
 * tried, with no file needed. A last pass loads the real fonts of the corpus.
 */
#include "font/loaded_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "font/page_paths.h"
#include "support/corpus.h"
#include "support/scratch.h"

using testing_support::Page;
using testing_support::ScratchDir;
using testing_support::WriteFile;
using testing_support::WritePng;

namespace {

// Builds a descriptor with one glyph, id 65 on page 0. The page count is given apart from the page
// lines, so a test can declare more pages than it describes.
std::string Descriptor(const std::string& pageLines, int pages = 1) {
    return "info face=\"Test\" size=16\n"
           "common lineHeight=16 base=12 scaleW=8 scaleH=8 pages=" +
           std::to_string(pages) + "\n" + pageLines +
           "chars count=1\n"
           "char id=65 x=0 y=0 width=2 height=2 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=15\n";
}

// A page whose width tells which file was decoded.
void WritePage(const std::string& path, int width) { WritePng(path, Page(width, 2, 1)); }

// One page lookup on disk. When several images are present, their widths differ, so the decoded
// width shows which path won and not merely that some file was found.
struct PageLookupCase {
    // Also becomes the test's name once other characters are replaced, so two cases must still
    // differ after that.
    const char* what;
    // Put directly in front of the name, so it carries its own trailing slash: "Compiled/" and
    // "title.fnt" make "Compiled/title.fnt".
    const char* basePath;
    const char* descriptorPath;  // where the descriptor is written, relative to the scratch dir
    const char* file;            // the name SetBMFont is given
    const char* pageValue;       // the page line's file value, as written
    std::vector<std::pair<const char*, int>> pagesOnDisk;  // path, width
    int decodedWidth;                                      // 0: no pixels
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PageLookupCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const PageLookupCase& c, std::ostream* out) { *out << c.what; }

// Inside this namespace the fixture hides the global PageLookup struct, which is why the tests of
// PageCandidates write ::PageLookup.
class PageLookup : public ::testing::TestWithParam<PageLookupCase> {};

TEST_P(PageLookup, FindsThePageWhereTheEngineLooks) {
    const PageLookupCase& c = GetParam();
    ScratchDir scratch;
    WriteFile(c.descriptorPath, Descriptor(std::string("page id=0 file=") + c.pageValue + "\n"));
    for (const auto& page : c.pagesOnDisk) WritePage(page.first, page.second);

    LoadedFont font;
    // Set before Load, which looks for both the descriptor and its pages under it.
    font.basePath = c.basePath;
    font.Load(c.file);
    ASSERT_NE(font.descriptor, nullptr);
    // The page keeps its place in pageImages even when no file is found for it; only its pixels
    // are null.
    ASSERT_EQ(font.pageImages.size(), 1u);
    const PageImage& image = font.pageImages[0];
    if (c.decodedWidth == 0) {
        EXPECT_EQ(image.pixels, nullptr);
    } else {
        ASSERT_NE(image.pixels, nullptr);
        EXPECT_EQ(image.width, c.decodedWidth);
    }
}

// Several cases lay out a decoy. With title_0.png of width 3 and fonts/title_0.png of width 5, a
// result of 3 shows that the base path is tried before the descriptor's folder. For the unquoted
// name, itle_0.pn of width 4 would be picked if the first and last characters were cut off without
// checking that they are quotes.
INSTANTIATE_TEST_SUITE_P(
    LoadedFont, PageLookup,
    ::testing::Values(
        PageLookupCase{"under the debugger's folder",
                       "Compiled/",
                       "Compiled/title.fnt",
                       "title.fnt",
                       "\"title_0.png\"",
                       {{"Compiled/title_0.png", 3}},
                       3},
        PageLookupCase{"base path before the descriptor's folder",
                       "",
                       "fonts/title.fnt",
                       "fonts/title.fnt",
                       "\"title_0.png\"",
                       {{"title_0.png", 3}, {"fonts/title_0.png", 5}},
                       3},
        PageLookupCase{"beside the descriptor when the base path has none",
                       "",
                       "fonts/title.fnt",
                       "fonts/title.fnt",
                       "\"title_0.png\"",
                       {{"fonts/title_0.png", 5}},
                       5},
        PageLookupCase{"unquoted name used as it stands",
                       "",
                       "title.fnt",
                       "title.fnt",
                       "title_0.png",
                       {{"title_0.png", 3}, {"itle_0.pn", 4}},
                       3},
        PageLookupCase{"two quotes alone name no file",
                       "",
                       "title.fnt",
                       "title.fnt",
                       "\"\"",
                       {{"title_0.png", 3}},
                       0},
        PageLookupCase{
            "a page file that is missing", "", "title.fnt", "title.fnt", "\"gone.png\"", {}, 0},
        // Names as the author's machine wrote them; the image ships beside the descriptor.
        PageLookupCase{"an absolute Windows path with blanks",
                       "",
                       "fonts/title.fnt",
                       "fonts/title.fnt",
                       "\"C:\\Users\\me\\My Fonts\\title_0.png\"",
                       {{"fonts/title_0.png", 5}},
                       5},
        PageLookupCase{"an absolute path beside a descriptor in the game's folder",
                       "",
                       "title.fnt",
                       "title.fnt",
                       "\"/home/me/fonts/title_0.png\"",
                       {{"title_0.png", 3}},
                       3},
        PageLookupCase{"a relative path under the debugger's folder",
                       "Compiled/",
                       "Compiled/title.fnt",
                       "title.fnt",
                       "\"export/title_0.png\"",
                       {{"Compiled/title_0.png", 3}},
                       3},
        PageLookupCase{"the full name still wins over its last component",
                       "",
                       "fonts/title.fnt",
                       "fonts/title.fnt",
                       "\"pages/title_0.png\"",
                       {{"fonts/pages/title_0.png", 7}, {"fonts/title_0.png", 5}},
                       7}),
    [](const ::testing::TestParamInfo<PageLookupCase>& param) {
        // GoogleTest accepts only letters, digits and underscores here, so "under the debugger's
        // folder" becomes "under_the_debugger_s_folder". The cast is needed because isalnum is
        // undefined for negative char values.
        std::string name = param.param.what;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(PageCandidates, ListsEachPathOnceInTheOrderTried) {
    // The steps are base path plus name, descriptor's folder plus name, then that folder plus the
    // name's last component. For "a/b/c.png" with an empty base path and a descriptor without a
    // folder, the first two are the same path, so only "a/b/c.png" and "c.png" remain. "a/" has an
    // empty last component, which adds no step, and a null value gives an empty list.
    const struct {
        const char* basePath;
        const char* descriptorPath;
        const char* value;
        std::vector<std::string> candidates;
    } cases[] = {
        {"", "title.fnt", "\"title_0.png\"", {"title_0.png"}},
        {"", "fonts/title.fnt", "\"title_0.png\"", {"title_0.png", "fonts/title_0.png"}},
        {"Compiled/", "Compiled/title.fnt", "title_0.png", {"Compiled/title_0.png"}},
        {"",
         "fonts/title.fnt",
         "\"C:\\Fonts\\title_0.png\"",
         {"C:\\Fonts\\title_0.png", "fonts/C:\\Fonts\\title_0.png", "fonts/title_0.png"}},
        {"", "title.fnt", "\"a/b/c.png\"", {"a/b/c.png", "c.png"}},
        {"", "title.fnt", "\"a/\"", {"a/"}},
        {"", "title.fnt", nullptr, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageCandidates(c.basePath, c.descriptorPath, c.value), c.candidates)
            << c.descriptorPath << " " << (c.value != nullptr ? c.value : "(no file)");
    }
}

// After the local steps come the game steps: F + the name, then F + its last component, with
// no base-path step, and no name listed twice.
TEST(PageCandidates, GameStepsFollowTheLocalOnes) {
    const FileRoute L = FileRoute::kLocal;
    const FileRoute G = FileRoute::kGame;
    ::PageLookup plain;
    // Both routes are on. The base path "Compiled/" differs from the descriptor's folder
    // "Compiled/fonts/", so t.png gets two local steps before its game step.
    plain.local = true;
    plain.basePath = "Compiled/";
    plain.descriptorPath = "Compiled/fonts/title.fnt";
    plain.game = true;
    plain.gameFolder = "$INSTALLDIR$/fonts/";
    ::PageLookup packed;
    // Only the game route is switched on, and the expected lists for this lookup hold no local
    // step.
    packed.game = true;
    packed.gameFolder = "$DATA$/fonts/";
    const struct {
        // A reference, so plain and packed must be declared before the table and outlive it.
        const ::PageLookup& lookup;
        const char* value;
        std::vector<FileName> candidates;
    } cases[] = {
        {plain,
         "\"t.png\"",
         {{L, "Compiled/t.png"}, {L, "Compiled/fonts/t.png"}, {G, "$INSTALLDIR$/fonts/t.png"}}},
        {packed, "\"t.png\"", {{G, "$DATA$/fonts/t.png"}}},
        {packed, "C:\\Me\\t.png", {{G, "$DATA$/fonts/C:\\Me\\t.png"}, {G, "$DATA$/fonts/t.png"}}},
        {packed, "a/", {{G, "$DATA$/fonts/a/"}}},
        {packed, "\"\"", {}},  // the folder itself is no page
        {packed, nullptr, {}},
    };
    for (const auto& c : cases) {
        const std::vector<FileName> listed = PageCandidates(c.lookup, c.value);
        // Stops on a different length, since the loop below uses one index for both lists.
        ASSERT_EQ(listed.size(), c.candidates.size()) << (c.value ? c.value : "(no file)");
        for (size_t i = 0; i < listed.size(); ++i) {
            EXPECT_TRUE(listed[i] == c.candidates[i]) << listed[i].path;
        }
    }
}

// A page line with an id alone still gives the page its entry in pageImages, and the load as a
// whole succeeds.
TEST(LoadedFont, PageWithoutFileKeyHasNoImage) {
    ScratchDir scratch;
    WriteFile("title.fnt", Descriptor("page id=0\n"));
    LoadedFont font;
    font.Load("title.fnt");
    ASSERT_NE(font.descriptor, nullptr);
    ASSERT_EQ(font.pageImages.size(), 1u);
    EXPECT_EQ(font.pageImages[0].pixels, nullptr);
}

// An image's position is its page number, which glyphs refer to. If missing pages were left out,
// later images would move down and glyphs would draw from the wrong one.
TEST(LoadedFont, MissingPagesKeepTheirPositions) {
    ScratchDir scratch;
    // Three pages declared: the second file is missing, the third has no page line.
    WriteFile("title.fnt", Descriptor("page id=0 file=\"a.png\"\npage id=1 file=\"b.png\"\n", 3));
    WritePage("a.png", 3);
    LoadedFont font;
    font.Load("title.fnt");
    ASSERT_NE(font.descriptor, nullptr);  // missing pages do not fail the load
    ASSERT_EQ(font.pageImages.size(), 3u);
    EXPECT_NE(font.pageImages[0].pixels, nullptr);
    EXPECT_EQ(font.pageImages[1].pixels, nullptr);
    EXPECT_EQ(font.pageImages[2].pixels, nullptr);
    EXPECT_EQ(font.glyphIndex.size(), 1u);
}

// The one-channel and the four-channel page stay as they are in one font: neither is converted to
// match the other.
TEST(LoadedFont, PageKeepsItsFileChannelCount) {
    ScratchDir scratch;
    WriteFile("title.fnt",
              Descriptor("page id=0 file=\"grey.png\"\npage id=1 file=\"rgba.png\"\n", 2));
    WritePng("grey.png", Page(4, 4, 1));
    WritePng("rgba.png", Page(4, 4, 4));
    LoadedFont font;
    font.Load("title.fnt");
    ASSERT_EQ(font.pageImages.size(), 2u);
    EXPECT_EQ(font.pageImages[0].channels, 1);
    EXPECT_EQ(font.pageImages[1].channels, 4);
    EXPECT_EQ(font.pageImages[1].width, 4);
    EXPECT_EQ(font.pageImages[1].height, 4);
}

// Ids repeat on purpose. Glyph 65 appears with advances 1 and 3, and the index must keep the later
// one. Kerning keeps every entry: first=65 has the amounts -1, -2 and -3 in the order of their
// lines, even though the first and last are for the same pair, and the -9 of first=66 stays out of
// the range.
TEST(LoadedFont, IndexesFollowDescriptorOrder) {
    ScratchDir scratch;
    WriteFile("title.fnt",
              "common lineHeight=10 pages=0\n"
              "chars count=3\n"
              "char id=65 xadvance=1\n"
              "char id=66 xadvance=2\n"
              "char id=65 xadvance=3\n"
              "kernings count=4\n"
              "kerning first=65 second=86 amount=-1\n"
              "kerning first=66 second=86 amount=-9\n"
              "kerning first=65 second=87 amount=-2\n"
              "kerning first=65 second=86 amount=-3\n");
    LoadedFont font;
    font.Load("title.fnt");
    ASSERT_NE(font.descriptor, nullptr);
    EXPECT_TRUE(font.pageImages.empty());

    // Of equal ids the last one wins.
    ASSERT_EQ(font.glyphIndex.size(), 2u);
    EXPECT_EQ(font.glyphIndex.at(65)->xadvance, 3);
    // The index holds addresses in the descriptor's own table and no copies, so its pointers are
    // good only as long as that table stays where it is.
    EXPECT_EQ(font.glyphIndex.at(65), &font.descriptor->charTable[2]);  // points into the table

    std::vector<int32_t> amounts;
    auto range = font.kerningIndex.equal_range(65);
    for (auto pair = range.first; pair != range.second; ++pair) {
        amounts.push_back(pair->second->amount);
    }
    EXPECT_EQ(amounts, (std::vector<int32_t>{-1, -2, -3}));
}

// The indexes are built from the end of the tables in the order of their ids, a table out of
// order sorted first; in whatever order the ids come, they hold what inserting in descriptor
// order holds.
TEST(LoadedFont, IndexesAreTheSameInAnyTableOrder) {
    // A way of choosing ids by line number. The lambdas capture nothing, so they convert to plain
    // function pointers, and the generator is passed in for those that need it.
    struct Order {
        const char* name;
        int32_t (*id)(int i, std::mt19937& random);
    };
    // Between them these cover a table already in order with ties (0, 0, 1, 1), one fully
    // reversed, one that falls back to 0 after every 37 lines, one with hundreds of lines sharing
    // the 20 ids from -10 to 9, and one spread over the whole int32_t range, negative ids
    // included.
    const Order orders[] = {
        {"ascending, each id twice", [](int i, std::mt19937&) { return i / 2; }},
        {"descending", [](int i, std::mt19937&) { return 5000 - i; }},
        {"ascending runs that start over", [](int i, std::mt19937&) { return i % 37; }},
        {"few ids at random", [](int, std::mt19937& r) { return int32_t(r() % 20) - 10; }},
        {"any ids at random", [](int, std::mt19937& r) { return int32_t(r()); }},
    };
    ScratchDir scratch;
    // The seed is fixed so that a failure can be repeated. The generator is shared by all the
    // orders, so changing one of them also changes the random ids of those after it.
    std::mt19937 random(20261224);
    for (const Order& order : orders) {
        std::string text = "chars count=0\n";
        for (int i = 0; i < 600; ++i)
            text += "char id=" + std::to_string(order.id(i, random)) + "\n";
        text += "kernings count=0\n";
        for (int i = 0; i < 900; ++i) {
            // Only 0 to 3 are used as the second id, so whole pairs repeat when the first ids are
            // few; every such entry must still be in the index.
            text += "kerning first=" + std::to_string(order.id(i, random)) +
                    " second=" + std::to_string(random() % 4) + "\n";
        }
        WriteFile("order.fnt", text);
        LoadedFont font;
        font.Load("order.fnt");
        ASSERT_NE(font.descriptor, nullptr);
        const FontDescriptor& d = *font.descriptor;

        // The plain way to the expected result: assigning in table order lets the last entry of an
        // id win. The map runs by ascending id, so the comparison below also requires that order
        // of glyphIndex.
        std::map<int32_t, const CharEntry*> glyphs;
        for (int32_t i = 0; i < d.charsCount; ++i) glyphs[d.charTable[i].id] = &d.charTable[i];
        EXPECT_TRUE(std::equal(glyphs.begin(), glyphs.end(), font.glyphIndex.begin(),
                               font.glyphIndex.end()))
            << order.name;
        std::vector<std::pair<int32_t, const KerningEntry*>> pairs;
        for (int32_t i = 0; i < d.kerningsCount; ++i) {
            pairs.emplace_back(d.kerningTable[i].first, &d.kerningTable[i]);
        }
        // Must be stable: entries with the same first id have to stay in table order, as they
        // would after one-by-one insertion into a multimap. An ordinary sort could swap them and
        // make the expected list wrong.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Entries are compared by address, so an equal entry from another place in the table does
        // not pass. With both ends given, a difference in length fails too.
        EXPECT_TRUE(std::equal(pairs.begin(), pairs.end(), font.kerningIndex.begin(),
                               font.kerningIndex.end(),
                               [](const auto& a, const auto& b) {
                                   return a.first == b.first && a.second == b.second;
                               }))
            << order.name;
    }
}

// With no descriptor to read, Load leaves nothing half made: no images and no index entries.
TEST(LoadedFont, MissingDescriptorLeavesTheFontEmpty) {
    ScratchDir scratch;
    LoadedFont font;
    font.Load("missing.fnt");
    EXPECT_EQ(font.descriptor, nullptr);
    EXPECT_TRUE(font.pageImages.empty());
    EXPECT_TRUE(font.glyphIndex.empty());
    EXPECT_TRUE(font.kerningIndex.empty());
}

// Every real font decodes every page it names (one declares a second page it has no line for). The
// base path is the font's folder, as if the game kept the font in its own folder. The indented
// font reads as nothing (see DescriptorCorpus.AnIndentedFontHasOnlyItsFirstLine).
TEST(LoadedFont, CorpusFontsDecodeEveryPage) {
    for (const testing_support::CorpusFont& corpusFont : testing_support::CorpusFonts()) {
        if (corpusFont.name == "teamvent-multipage-indented") continue;
        SCOPED_TRACE(corpusFont.descriptor);
        LoadedFont font;
        // The slash is added because the base path is joined to names as it stands.
        font.basePath = corpusFont.folder.string() + "/";
        font.Load(corpusFont.descriptor.filename().string().c_str());
        ASSERT_NE(font.descriptor, nullptr);
        // Without this a font that declares no pages would pass the loop below with nothing
        // checked.
        ASSERT_GT(font.descriptor->pages, 0);
        ASSERT_EQ(font.pageImages.size(), size_t(font.descriptor->pages));
        for (size_t page = 0; page < font.pageImages.size(); ++page) {
            // A declared page without a line has a null file. It still counts in the size checked
            // above, but there is no image to expect for it.
            if (font.descriptor->pageTable[page].file == nullptr) continue;
            EXPECT_NE(font.pageImages[page].pixels, nullptr) << "page " << page;
        }
        EXPECT_FALSE(font.glyphIndex.empty());
    }
}

}  // namespace

// A name that starts with a $...$ folder is tried on the game route alone, the base path playing
// no part, and gives nothing when game paths are off. A plain name is tried locally first and then
// under "$INSTALLDIR$/". The folder for the pages keeps the separator as written, so
// "$DATA$\t.fnt" gives "$DATA$\".
TEST(DescriptorCandidates, GamePathsAloneAndPlainNamesThenTheGamesFolder) {
    const struct {
        const char* basePath;
        const char* name;
        bool gamePaths;
        std::vector<std::string> descriptors;  // "L " local, "G " game
        std::vector<std::string> gameFolders;  // each one's F, "" for none
    } cases[] = {
        {"", "$DATA$/fonts/t.fnt", true, {"G $DATA$/fonts/t.fnt"}, {"$DATA$/fonts/"}},
        {"Compiled/", "$DATA$\\t.fnt", true, {"G $DATA$\\t.fnt"}, {"$DATA$\\"}},
        {"", "$DATA$/t.fnt", false, {}, {}},
        {"Compiled/",
         "fonts/t.fnt",
         true,
         {"L Compiled/fonts/t.fnt", "G $INSTALLDIR$/fonts/t.fnt"},
         {"$INSTALLDIR$/fonts/", "$INSTALLDIR$/fonts/"}},
        {"",
         "t.fnt",
         true,
         {"L t.fnt", "G $INSTALLDIR$/t.fnt"},
         {"$INSTALLDIR$/", "$INSTALLDIR$/"}},
        {"", "t.fnt", false, {"L t.fnt"}, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> descriptors, gameFolders;
        for (const DescriptorCandidate& candidate :
             DescriptorCandidates(c.basePath, c.name, c.gamePaths)) {
            const bool local = candidate.descriptor.route == FileRoute::kLocal;
            descriptors.push_back((local ? "L " : "G ") + candidate.descriptor.path);
            // The folder is looked at only when the game route is on for the pages. A local
            // descriptor can have it on as well: its pages may then fall back to the game's
            // folder.
            gameFolders.push_back(candidate.pages.game ? candidate.pages.gameFolder : "");
            // Local steps exactly for the local descriptor, from where it was read.
            EXPECT_EQ(candidate.pages.local, local);
            if (local) {
                EXPECT_EQ(candidate.pages.descriptorPath, candidate.descriptor.path);
            }
        }
        EXPECT_EQ(descriptors, c.descriptors);
        EXPECT_EQ(gameFolders, c.gameFolders);
    }
    // A null name gives an empty list, even with game paths allowed.
    EXPECT_TRUE(DescriptorCandidates("", nullptr, true).empty());
}
