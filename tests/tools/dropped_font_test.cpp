// A font dropped onto letterwick (its one argument, no command): check's findings printed, and
// the specimen sheet written beside the font as NAME-specimen.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "font/page_decoder.h"
#include "support/scratch.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;
using tools_testing::RunTool;

// A real font copied into the folder, under the given file name.
void CopyCorpusFont(const fs::path& folder, const std::string& name) {
    const fs::path source = fs::path(LETTERWICK_CORPUS_DIR) / "heaps-el-messiri";
    fs::create_directories(folder);
    fs::copy_file(source / "bmfont_text.fnt", folder / name);
    fs::copy_file(source / "bmfont_binary_0.png", folder / "bmfont_binary_0.png");
}

bool IsPicture(const fs::path& path) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = decode_page_image(path.c_str(), &width, &height, &channels);
    free_page_image(pixels);
    return pixels != nullptr && width > 0 && height > 0;
}

TEST(DroppedFont, WritesTheSheetBesideTheFontAndPrintsChecksFindings) {
    testing_support::ScratchDir scratch;
    // Explorer hands over the font's full name; the letter case of .fnt is the file's own.
    for (const std::string name : {"title.fnt", "Title.FNT"}) {
        SCOPED_TRACE(name);
        const fs::path folder = fs::absolute("dropped " + name);
        CopyCorpusFont(folder, name);
        const std::string font = (folder / name).string();

        const tools_testing::ToolRun check = RunTool({"check", font});
        const tools_testing::ToolRun dropped = RunTool({font});
        EXPECT_EQ(dropped.status, check.status) << dropped.err;
        EXPECT_EQ(dropped.out.rfind(check.out, 0), 0u) << dropped.out;
        const fs::path sheet = folder / (fs::path(name).stem().string() + "-specimen.png");
        EXPECT_TRUE(IsPicture(sheet));
        EXPECT_NE(dropped.out.find(sheet.string()), std::string::npos) << dropped.out;
    }
}

TEST(DroppedFont, ThatCannotBeReadWritesNoSheet) {
    testing_support::ScratchDir scratch;
    const tools_testing::ToolRun dropped = RunTool({"missing.fnt"});
    EXPECT_EQ(dropped.status, 2);
    EXPECT_NE(dropped.err.find("missing.fnt"), std::string::npos) << dropped.err;
    EXPECT_FALSE(fs::exists("missing-specimen.png"));
}

TEST(DroppedFont, AnythingElseIsNoCommand) {
    testing_support::ScratchDir scratch;
    for (const std::string argument : {"title.png", "fnt", ".fnt"}) {
        SCOPED_TRACE(argument);
        const tools_testing::ToolRun run = RunTool({argument});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("unknown command"), std::string::npos) << run.err;
    }
}

}  // namespace
