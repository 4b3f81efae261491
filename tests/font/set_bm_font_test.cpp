// SetBMFont as a game script reaches it: the real plug-in library, loaded by the stand-in engine.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "host/engine_session.h"
#include "support/scratch.h"

using testing_support::Page;
using testing_support::ScratchDir;
using testing_support::WriteFile;
using testing_support::WritePng;

namespace {

// A font whose line height names it, with one glyph on a real page.
void WriteFont(const std::string& path, int lineHeight, const std::string& page = "page.png") {
    WriteFile(path, "common lineHeight=" + std::to_string(lineHeight) +
                        " pages=1\n"
                        "page id=0 file=\"" +
                        page +
                        "\"\n"
                        "chars count=1\n"
                        "char id=65 x=0 y=0 width=4 height=4 xadvance=5 page=0\n");
}

class SetBMFont : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        session = host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
        ASSERT_NE(session, nullptr) << error;
        Page page(4, 4, 1);
        page.FillRect(0, 0, 4, 4, 255);
        WritePng("page.png", page);
    }

    host::StandInEngine& engine() { return session->engine(); }

    int ReplaceCalls(int fontNumber) {
        int count = 0;
        for (const host::HostCall& call : engine().calls) {
            if (call.name == "ReplaceFontRenderer" && call.args.at(0) == fontNumber) ++count;
        }
        return count;
    }

    ScratchDir scratch;  // first in, last out: the session is shut down inside it
    std::unique_ptr<host::EngineSession> session;
};

TEST_F(SetBMFont, LoadsStoresAndInstallsTheFont) {
    WriteFont("title.fnt", 17);
    engine().SetBMFont("title.fnt", 2);

    EXPECT_EQ(engine().console, (std::vector<std::string>{"Loading title.fnt"}));
    EXPECT_EQ(ReplaceCalls(2), 1);
    IAGSFontRenderer* renderer = session->renderer(2);
    ASSERT_NE(renderer, nullptr);
    // The engine asks for the height from inside ReplaceFontRenderer: the font is stored by then.
    EXPECT_EQ(engine().heightsAskedOnReplace, (std::vector<int>{17}));
    EXPECT_EQ(renderer->GetTextHeight("A", 2), 17);
    EXPECT_EQ(renderer->GetTextWidth("AA", 2), 9);
}

TEST_F(SetBMFont, ReadsUnderCompiledWhenRunFromTheDebugger) {
    WriteFont("Compiled/title.fnt", 21, "page.png");
    Page page(4, 4, 1);
    page.FillRect(0, 0, 4, 4, 255);
    WritePng("Compiled/page.png", page);
    WriteFont("title.fnt", 17);  // the same name outside Compiled/ must not be taken
    engine().underDebugger = true;
    engine().SetBMFont("title.fnt", 2);

    EXPECT_EQ(engine().console, (std::vector<std::string>{"Loading Compiled/title.fnt"}));
    ASSERT_NE(session->renderer(2), nullptr);
    EXPECT_EQ(session->renderer(2)->GetTextHeight("", 2), 21);

    // Asked anew at every call.
    engine().underDebugger = false;
    engine().SetBMFont("title.fnt", 3);
    EXPECT_EQ(engine().console.back(), "Loading title.fnt");
    EXPECT_EQ(session->renderer(3)->GetTextHeight("", 3), 17);
}

TEST_F(SetBMFont, MissingDescriptorIsReportedAndChangesNothing) {
    engine().SetBMFont("missing.fnt", 2);
    EXPECT_EQ(engine().console,
              (std::vector<std::string>{"Loading missing.fnt", "Load Failedmissing.fnt"}));
    EXPECT_EQ(ReplaceCalls(2), 0);
    EXPECT_EQ(session->renderer(2), nullptr);
}

TEST_F(SetBMFont, NamesThatAreNoFileFail) {
    std::filesystem::create_directory("folder.fnt");
    engine().SetBMFont("folder.fnt", 2);
    engine().SetBMFont("", 2);
    // The engine handing over no string at all is taken as the empty name.
    engine().CallScript("SetBMFont", 0, 2);
    EXPECT_EQ(engine().console,
              (std::vector<std::string>{"Loading folder.fnt", "Load Failedfolder.fnt", "Loading ",
                                        "Load Failed", "Loading ", "Load Failed"}));
    EXPECT_EQ(ReplaceCalls(2), 0);
}

TEST_F(SetBMFont, ALaterLoadReplacesTheFontAndAFailedOneKeepsIt) {
    WriteFont("first.fnt", 11);
    WriteFont("second.fnt", 22);
    engine().SetBMFont("first.fnt", 3);
    engine().SetBMFont("second.fnt", 3);
    EXPECT_EQ(ReplaceCalls(3), 2);
    EXPECT_EQ(session->renderer(3)->GetTextHeight("", 3), 22);

    engine().SetBMFont("missing.fnt", 3);
    EXPECT_EQ(ReplaceCalls(3), 2);
    EXPECT_EQ(session->renderer(3)->GetTextHeight("", 3), 22);  // still stored and in use
}

TEST_F(SetBMFont, FontNumbersAreHandedOnUnchanged) {
    WriteFont("title.fnt", 13);
    for (int fontNumber : {INT_MIN, -1, 0, 1000000, INT_MAX}) {
        engine().SetBMFont("title.fnt", fontNumber);
        EXPECT_EQ(ReplaceCalls(fontNumber), 1) << fontNumber;
        ASSERT_NE(session->renderer(fontNumber), nullptr);
        EXPECT_EQ(session->renderer(fontNumber)->GetTextHeight("", fontNumber), 13);
    }
}

TEST_F(SetBMFont, FontWithoutPagesIsStillInstalled) {
    WriteFont("title.fnt", 15, "nowhere.png");
    engine().SetBMFont("title.fnt", 4);
    EXPECT_EQ(engine().console, (std::vector<std::string>{"Loading title.fnt"}));
    ASSERT_NE(session->renderer(4), nullptr);
    EXPECT_EQ(session->renderer(4)->GetTextWidth("A", 4), 4);  // measures, draws nothing
}

TEST_F(SetBMFont, FreedFontsAnswerNothingAndCanBeLoadedAgain) {
    WriteFont("title.fnt", 19);
    engine().SetBMFont("title.fnt", 5);
    IAGSFontRenderer* renderer = session->renderer(5);
    ASSERT_NE(renderer, nullptr);
    renderer->FreeMemory(5);
    renderer->FreeMemory(5);
    EXPECT_EQ(renderer->GetTextHeight("A", 5), 0);
    EXPECT_EQ(renderer->GetTextWidth("A", 5), 0);

    engine().SetBMFont("title.fnt", 5);
    EXPECT_EQ(renderer->GetTextHeight("A", 5), 19);
}

TEST_F(SetBMFont, ShutdownReleasesEveryFont) {
    // Fonts under 7, 0 and 3, one of them replaced once: AddressSanitizer's leak check at exit
    // proves each is released.
    WriteFont("title.fnt", 9);
    for (int fontNumber : {7, 0, 3, 3}) engine().SetBMFont("title.fnt", fontNumber);
    session->Shutdown();
    session.reset();
}

}  // namespace
