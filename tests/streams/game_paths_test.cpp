// Fonts opened through the engine's OpenFileStream, as a game script reaches them: the real
// plug-in library, loaded by the stand-in engine, run from a folder that is not the game's.
// Every test ends by checking that each stream opened was disposed of exactly once and not
// used afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/bitmap.h"
#include "host/engine_session.h"
#include "support/scratch.h"

using host::StreamFault;
using testing_support::Page;
using testing_support::ScratchDir;
using testing_support::WriteFile;
using testing_support::WritePng;

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

const char kPackage[] = "/games/demo/demo.ags";  // what streams from the package call home

// A font whose line height names it, with one glyph on one page.
std::string Font(int lineHeight, const std::string& page) {
    return "common lineHeight=" + std::to_string(lineHeight) + " pages=1\npage id=0 file=\"" +
           page + "\"\nchars count=1\nchar id=65 x=0 y=0 width=4 height=4 xadvance=5 page=0\n";
}

void WritePage(const fs::path& path) {
    Page page(4, 4, 1);
    page.FillRect(0, 0, 4, 4, 255);
    WritePng(path, page);
}

class GamePaths : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        session = host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
        ASSERT_NE(session, nullptr) << error;
        files().dataFolder = scratch.path() / "package";
        files().packagePath = kPackage;
        files().installFolder = scratch.path() / "game";
        // Started from another folder, as from a terminal or a launcher.
        fs::create_directories("elsewhere");
        fs::current_path("elsewhere");
    }

    void TearDown() override {
        for (const auto& stream : files().streams) {
            EXPECT_EQ(stream->disposeCalls, 1) << stream->scriptPath;
            EXPECT_EQ(stream->callsAfterDispose, 0) << stream->scriptPath;
        }
    }

    host::StandInEngine& engine() { return session->engine(); }
    host::GameFiles& files() { return session->engine().files; }
    fs::path Game(const std::string& relative) { return scratch.path() / "game" / relative; }
    fs::path Packed(const std::string& relative) { return scratch.path() / "package" / relative; }

    // Whether the font under the number draws anything of an "A".
    bool Draws(int fontNumber) {
        IAGSFontRenderer* renderer = session->renderer(fontNumber);
        if (renderer == nullptr) return false;
        host::Bitmap bitmap(8, 8, 32);
        bitmap.Fill(0);
        renderer->RenderText("A", fontNumber, bitmap.handle(), 0, 0, 0xFFFFFF);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (bitmap.Pixel(x, y) != 0) return true;
            }
        }
        return false;
    }

    int Height(int fontNumber) {
        IAGSFontRenderer* renderer = session->renderer(fontNumber);
        return renderer == nullptr ? -1 : renderer->GetTextHeight("A", fontNumber);
    }

    void Reset() {
        engine().console.clear();
        files().requests.clear();
    }

    ScratchDir scratch;  // first in, last out: the session is shut down inside it
    std::unique_ptr<host::EngineSession> session;
};

TEST_F(GamePaths, TokenNamesReadTheDescriptorAndItsPagesBesideIt) {
    WriteFile(Packed("Fonts/Title.fnt"), Font(17, "title_0.png"));
    WritePage(Packed("Fonts/TITLE_0.PNG"));
    WriteFile(Game("fonts/loose.fnt"), Font(19, "pages/loose_0.png"));
    WritePage(Game("fonts/pages/loose_0.png"));
    const struct {
        const char* name;
        int lineHeight;
        std::string streamPath;
        Lines requests;
    } cases[] = {
        {"$DATA$/fonts/title.fnt",
         17,
         kPackage,
         {"$DATA$/fonts/title.fnt", "$DATA$/fonts/title_0.png"}},
        {"$DATA$\\fonts\\title.fnt",
         17,
         kPackage,
         {"$DATA$\\fonts\\title.fnt", "$DATA$\\fonts\\title_0.png"}},
        {"$INSTALLDIR$/fonts/loose.fnt",
         19,
         Game("fonts/loose.fnt").string(),
         {"$INSTALLDIR$/fonts/loose.fnt", "$INSTALLDIR$/fonts/pages/loose_0.png"}},
    };
    int fontNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        engine().SetBMFont(c.name, ++fontNumber);
        // The name as given, then where the stream really came from; pages print nothing.
        EXPECT_EQ(engine().console,
                  (Lines{std::string("Loading ") + c.name, "Loading " + c.streamPath}));
        EXPECT_EQ(files().requests, c.requests);
        EXPECT_EQ(Height(fontNumber), c.lineHeight);
        EXPECT_TRUE(Draws(fontNumber));
    }
}

TEST_F(GamePaths, TokenNamesTakeNoCompiledPrefixUnderTheDebugger) {
    WriteFile(Packed("title.fnt"), Font(17, "title_0.png"));
    WritePage(Packed("title_0.png"));
    engine().underDebugger = true;
    engine().SetBMFont("$DATA$/title.fnt", 1);
    EXPECT_EQ(engine().console,
              (Lines{"Loading $DATA$/title.fnt", "Loading /games/demo/demo.ags"}));
    EXPECT_TRUE(Draws(1));
    int asked = 0;
    for (const host::HostCall& call : engine().calls)
        asked += call.name == "IsRunningUnderDebugger";
    EXPECT_EQ(asked, 1);
}

// F + the page's name, then F + its last component; a candidate already tried is not tried
// again, and a page that opens but does not decode counts as not found there.
TEST_F(GamePaths, PagesAreLookedForAtFAndThenAtTheLastComponent) {
    WritePage(Packed("fonts/title_0.png"));
    WriteFile(Packed("fonts/sub/title_0.png"), "not an image");
    const struct {
        const char* page;
        bool draws;
        Lines pageRequests;
    } cases[] = {
        {"C:\\Users\\me\\Fonts\\title_0.png",
         true,
         {"$DATA$/fonts/C:\\Users\\me\\Fonts\\title_0.png", "$DATA$/fonts/title_0.png"}},
        {"sub/title_0.png", true, {"$DATA$/fonts/sub/title_0.png", "$DATA$/fonts/title_0.png"}},
        {"title_0.png", true, {"$DATA$/fonts/title_0.png"}},
        {"nowhere.png", false, {"$DATA$/fonts/nowhere.png"}},
        {"", false, {}},
    };
    int fontNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        WriteFile(Packed("fonts/title.fnt"), Font(17, c.page));
        Reset();
        engine().SetBMFont("$DATA$/fonts/title.fnt", ++fontNumber);
        Lines requests{"$DATA$/fonts/title.fnt"};
        requests.insert(requests.end(), c.pageRequests.begin(), c.pageRequests.end());
        EXPECT_EQ(files().requests, requests);
        EXPECT_EQ(Height(fontNumber), 17);  // a missing page does not fail the load
        EXPECT_EQ(Draws(fontNumber), c.draws);
    }
}

TEST_F(GamePaths, APlainNameNotFoundHereIsFoundInTheGamesFolder) {
    WriteFile(Game("fonts/title.fnt"), Font(21, "title_0.png"));
    WritePage(Game("fonts/title_0.png"));
    const std::string opened = "Loading " + Game("fonts/title.fnt").string();

    engine().SetBMFont("fonts/title.fnt", 1);
    EXPECT_EQ(engine().console, (Lines{"Loading fonts/title.fnt", opened}));
    EXPECT_EQ(files().requests,
              (Lines{"$INSTALLDIR$/fonts/title.fnt", "$INSTALLDIR$/fonts/title_0.png"}));
    EXPECT_EQ(Height(1), 21);
    EXPECT_TRUE(Draws(1));

    // Under the debugger the name is looked for under Compiled/ first; the game's folder is
    // then asked for the name as given.
    Reset();
    engine().underDebugger = true;
    engine().SetBMFont("fonts/title.fnt", 2);
    EXPECT_EQ(engine().console, (Lines{"Loading Compiled/fonts/title.fnt", opened}));
    EXPECT_EQ(files().requests.at(0), "$INSTALLDIR$/fonts/title.fnt");
    EXPECT_TRUE(Draws(2));

    Reset();
    engine().SetBMFont("missing.fnt", 3);
    EXPECT_EQ(engine().console,
              (Lines{"Loading Compiled/missing.fnt", "Load FailedCompiled/missing.fnt"}));
    EXPECT_EQ(files().requests, (Lines{"$INSTALLDIR$/missing.fnt"}));
    EXPECT_EQ(session->renderer(3), nullptr);
}

TEST_F(GamePaths, AFontFoundHereKeepsItsPagesAndLooksInTheGamesFolderForTheRest) {
    WriteFile("fonts/title.fnt", Font(15, "title_0.png"));
    WritePage("fonts/title_0.png");
    engine().SetBMFont("fonts/title.fnt", 1);
    EXPECT_EQ(engine().console, (Lines{"Loading fonts/title.fnt"}));
    EXPECT_TRUE(files().requests.empty());
    EXPECT_TRUE(Draws(1));

    fs::remove("fonts/title_0.png");
    WritePage(Game("fonts/title_0.png"));
    Reset();
    engine().SetBMFont("fonts/title.fnt", 2);
    EXPECT_EQ(engine().console, (Lines{"Loading fonts/title.fnt"}));
    EXPECT_EQ(files().requests, (Lines{"$INSTALLDIR$/fonts/title_0.png"}));
    EXPECT_TRUE(Draws(2));
}

// Interface 27 has no OpenFileStream: a token name does not load, and the game's folder is
// not asked.
TEST_F(GamePaths, BelowInterface28NothingGoesThroughTheEngine) {
    WriteFile(Packed("title.fnt"), Font(17, "title_0.png"));
    WriteFile(Game("loose.fnt"), Font(19, "loose_0.png"));
    WriteFile("here.fnt", Font(23, "here_0.png"));
    WritePage(Game("here_0.png"));
    for (int version : {27, 28}) {
        SCOPED_TRACE(version);
        Reset();
        engine().version = version;
        const int base = version * 10;
        engine().SetBMFont("$DATA$/title.fnt", base + 1);
        engine().SetBMFont("loose.fnt", base + 2);
        engine().SetBMFont("here.fnt", base + 3);
        if (version == 27) {
            EXPECT_EQ(engine().console,
                      (Lines{"Loading $DATA$/title.fnt", "Load Failed$DATA$/title.fnt",
                             "Loading loose.fnt", "Load Failedloose.fnt", "Loading here.fnt"}));
            EXPECT_TRUE(files().requests.empty());
            EXPECT_EQ(session->renderer(base + 1), nullptr);
            EXPECT_EQ(session->renderer(base + 2), nullptr);
            EXPECT_FALSE(Draws(base + 3));
        } else {
            EXPECT_EQ(Height(base + 1), 17);
            EXPECT_EQ(Height(base + 2), 19);
            EXPECT_TRUE(Draws(base + 3));
        }
        EXPECT_EQ(Height(base + 3), 23);
    }
}

// A broken stream fails like a broken file: a broken descriptor fails the load, a broken page
// is a page not found.
TEST_F(GamePaths, BrokenStreamsFailTheLoadOrLoseThePage) {
    WriteFile(Packed("title.fnt"), Font(17, "title_0.png"));
    WritePage(Packed("title_0.png"));
    const struct {
        const char* name;
        StreamFault fault;
        bool works;
    } faults[] = {
        {"no stream", StreamFault::kNoStream, false},
        {"short read", StreamFault::kShortRead, false},
        {"read error", StreamFault::kReadError, false},
        {"length too long", StreamFault::kLongLength, false},
        {"length of a terabyte", StreamFault::kHugeLength, false},
        {"length too short", StreamFault::kShortLength, false},
        {"no length", StreamFault::kUnknownLength, false},
        {"reads more than asked", StreamFault::kOverclaim, false},
        {"a few bytes a read", StreamFault::kTrickle, true},
    };
    int fontNumber = 0;
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        files().faults = {{"$DATA$/title.fnt", f.fault}};
        Reset();
        engine().SetBMFont("$DATA$/title.fnt", ++fontNumber);
        Lines console{"Loading $DATA$/title.fnt"};
        if (f.fault != StreamFault::kNoStream) console.push_back("Loading /games/demo/demo.ags");
        if (!f.works) console.push_back("Load Failed$DATA$/title.fnt");
        EXPECT_EQ(engine().console, console);
        EXPECT_EQ(session->renderer(fontNumber) != nullptr, f.works);

        files().faults = {{"$DATA$/title_0.png", f.fault}};
        engine().SetBMFont("$DATA$/title.fnt", ++fontNumber);
        EXPECT_EQ(Height(fontNumber), 17);
        EXPECT_EQ(Draws(fontNumber), f.works);
    }
}

TEST_F(GamePaths, EveryStreamIsDisposedOfOnceWhateverHappens) {
    WriteFile(Packed("title.fnt"), Font(17, "title_0.png"));
    WriteFile(Packed("title_0.png"), "not an image");
    WriteFile(Packed("empty.fnt"), "");
    engine().SetBMFont("$DATA$/title.fnt", 1);
    engine().SetBMFont("$DATA$/empty.fnt", 2);  // opens, holds nothing, still a font
    files().faults = {{"$DATA$/title.fnt", StreamFault::kReadError}};
    engine().SetBMFont("$DATA$/title.fnt", 3);
    EXPECT_EQ(files().streams.size(), 4u);
    EXPECT_EQ(files().undisposed(), 0);
    session->Shutdown();
    // TearDown counts the Dispose calls of each.
}

}  // namespace
