// Every command takes file names with letters outside ASCII and spaces, in folders of such
// names, reading and writing through them: on Windows these reach the file system only through
// the wide calls, in the command and in the plug-in it loads alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scratch.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;
using tools_testing::RunTool;

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FileNames, EveryCommandTakesLettersBeyondAscii) {
    if (!fs::exists(kDejaVuSans)) GTEST_SKIP() << "fonts-dejavu-core missing";
    testing_support::ScratchDir scratch;
    const std::string folder = "Schriften für Spiele";
    fs::create_directories(fs::u8path(folder));
    fs::copy_file(kDejaVuSans, fs::u8path(folder + "/DéjàVu Sans.ttf"));
    testing_support::WriteFile(fs::u8path(folder + "/Übersetzung.txt"), "Grüße, Σ\n");

    const std::string font = folder + "/Überschrift ö.fnt";
    const tools_testing::ToolRun bake =
        RunTool({"bake", folder + "/DéjàVu Sans.ttf", "--size", "20", "--chars-file",
                 folder + "/Übersetzung.txt", "-o", font});
    ASSERT_EQ(bake.status, 0) << bake.err;
    EXPECT_TRUE(fs::exists(fs::u8path(folder + "/Überschrift ö_0.png")));

    const tools_testing::ToolRun check = RunTool({"check", font});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out.rfind(font + ": the plug-in reads ", 0), 0u) << check.out;

    const tools_testing::ToolRun render =
        RunTool({"render", font, "Grüße", "-o", folder + "/Grüße.png"});
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_NE(render.err.find("Loading " + font), std::string::npos) << render.err;
    EXPECT_GT(fs::file_size(fs::u8path(folder + "/Grüße.png")), 0u);

    const tools_testing::ToolRun specimen =
        RunTool({"specimen", font, "-o", folder + "/Übersicht.png"});
    EXPECT_EQ(specimen.status, 0) << specimen.err;
    EXPECT_GT(fs::file_size(fs::u8path(folder + "/Übersicht.png")), 0u);

    const tools_testing::ToolRun convert = RunTool({"convert", font, "-o", folder + "/Neu ß.fnt"});
    EXPECT_EQ(convert.status, 0) << convert.err;
    EXPECT_TRUE(fs::exists(fs::u8path(folder + "/Neu ß.fnt")));
}

}  // namespace
