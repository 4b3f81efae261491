// The stand-in engine's OpenFileStream resolves script paths as the real engine was seen to,
// and its streams behave as the engine's do, or break in the ways a test asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/engine.h"
#include "support/scratch.h"

using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace {

namespace fs = std::filesystem;

// Gives each test a small game on disk: a package folder with two fonts and an install folder with
// one, each file holding a different word, so the text read back tells which file a path reached.
// Tests open streams through the engine and then look at its files record, which keeps requests,
// streams and dispose counts. Each opened stream has to be disposed of before the closing check
// that none is left.
class GameFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteFile("package/Fonts/Title.fnt", "title");
        WriteFile("package/hello.fnt", "hello");
        WriteFile("game/fonts/loose.fnt", "loose");
        engine.files.dataFolder = scratch.path() / "package";
        engine.files.installFolder = scratch.path() / "game";
    }

    // What the stream of the path reads, or "(none)" when none opens; disposed of.
    std::string ReadAll(const char* path) {
        // The two numbers are the open and work modes; 1 and 1 is the pair that opens an existing
        // file for reading.
        IAGSStream* stream = engine.OpenFileStream(path, 1, 1);
        if (stream == nullptr) return "(none)";
        // The buffer is sized from the reported length, so this helper suits only streams without
        // a length fault: a length of -1 would turn into an enormous size.
        std::string bytes(static_cast<size_t>(stream->GetLength()), '\0');
        const size_t got = stream->Read(&bytes[0], bytes.size());
        stream->Dispose();
        // Cut to the count really read, so a short read shows as missing text and not as trailing
        // zero bytes.
        return bytes.substr(0, got);
    }

    // Declared before the engine, so the engine and its streams are destroyed while the scratch
    // folder object still exists.
    ScratchDir scratch;
    host::StandInEngine engine;
};

TEST_F(GameFilesTest, ResolvesTokensAsTheEngineDoes) {
    const struct {
        const char* path;
        const char* reads;
    } cases[] = {
        {"$DATA$/hello.fnt", "hello"},
        {"$DATA$/fonts/title.fnt", "title"},  // letter case is ignored in the package
        {"$DATA$/FONTS/TITLE.FNT", "title"},
        {"$DATA$\\Fonts\\Title.fnt", "title"},  // '\' counts as '/'
        {"$DATA$xhello.fnt", "hello"},          // the character after the token is dropped
        {"$DATA$fonts/title.fnt", "(none)"},    // ... whatever it is
        {"$DATA$//hello.fnt", "(none)"},
        {"$DATA$/", "(none)"},
        {"$DATA$/Fonts", "(none)"},  // a folder is no file
        {"$DATA$/../game/fonts/loose.fnt", "(none)"},
        {"$INSTALLDIR$/fonts/loose.fnt", "loose"},
        {"$INSTALLDIR$\\fonts\\loose.fnt", "loose"},
        {"$INSTALLDIR$/FONTS/loose.fnt", "(none)"},  // beside the game, the file system decides
        {"$INSTALLDIR$/", "(none)"},
        {"$SAVEGAMEDIR$/hello.fnt", "(none)"},
        {"hello.fnt", "(none)"},
        {"", "(none)"},
    };
    // Dropping one character after the token explains several rows: "$DATA$xhello.fnt" leaves
    // "hello.fnt", which exists, while "$DATA$fonts/title.fnt" leaves "onts/title.fnt", which does
    // not.
    for (const auto& c : cases) EXPECT_EQ(ReadAll(c.path), c.reads) << c.path;
    EXPECT_EQ(engine.files.undisposed(), 0);
}

TEST_F(GameFilesTest, StreamsReportTheirPackageOrFileSeekAndCountDispose) {
    engine.files.packagePath = "/games/demo/game.ags";
    IAGSStream* packed = engine.OpenFileStream("$DATA$/hello.fnt", 1, 1);
    ASSERT_NE(packed, nullptr);
    // A stream from the package reports the package file's path, not the font's own name, whereas
    // its length and positions are those of the font alone.
    EXPECT_STREQ(packed->GetPath(), "/games/demo/game.ags");
    EXPECT_EQ(packed->GetMode(), 5);
    EXPECT_EQ(packed->GetLength(), 5);
    // Origin 2 counts from the end: 5 - 2 = 3. The byte there is the second 'l' of "hello", and
    // reading it moves to 4, with the 'o' still ahead, so the end is not reached.
    EXPECT_EQ(packed->Seek(-2, 2), 3);
    EXPECT_EQ(packed->ReadByte(), 'l');
    EXPECT_EQ(packed->GetPosition(), 4);
    EXPECT_FALSE(packed->EOS());
    EXPECT_EQ(packed->Seek(0, 0), 0);
    EXPECT_EQ(packed->Write("x", 1), 0u);
    packed->Dispose();
    packed->GetLength();  // a fault of the plug-in's, which the record shows

    IAGSStream* loose = engine.OpenFileStream("$INSTALLDIR$/fonts/loose.fnt", 1, 1);
    ASSERT_NE(loose, nullptr);
    // Compared as paths and not as text, so a different separator style does not matter.
    EXPECT_EQ(fs::path(loose->GetPath()), scratch.path() / "game/fonts/loose.fnt");
    EXPECT_EQ(engine.files.undisposed(), 1);
    loose->Dispose();

    // The record keeps streams after their disposal, which is what lets the late GetLength call
    // above be counted against the first one.
    ASSERT_EQ(engine.files.streams.size(), 2u);
    EXPECT_EQ(engine.files.streams[0]->disposeCalls, 1);
    EXPECT_EQ(engine.files.streams[0]->callsAfterDispose, 1);
    EXPECT_EQ(engine.files.streams[1]->callsAfterDispose, 0);
    EXPECT_EQ(engine.files.undisposed(), 0);
}

TEST_F(GameFilesTest, OpensOnlyExistingFilesForReadingAndFromInterface28) {
    EXPECT_EQ(engine.OpenFileStream("$DATA$/hello.fnt", 2, 1), nullptr);  // create
    EXPECT_EQ(engine.OpenFileStream("$DATA$/hello.fnt", 1, 2), nullptr);  // write
    engine.version = 27;
    EXPECT_EQ(engine.OpenFileStream("$DATA$/hello.fnt", 1, 1), nullptr);
    // Refused requests are recorded too, even the one made under version 27, though none of them
    // leaves a stream behind.
    EXPECT_EQ(engine.files.requests,
              (std::vector<std::string>(3, std::string("$DATA$/hello.fnt"))));
    EXPECT_TRUE(engine.files.streams.empty());
}

TEST_F(GameFilesTest, FaultsBreakTheStreamsOfOnePath) {
    using host::StreamFault;
    const char* path = "$DATA$/hello.fnt";
    // Sets the fault for the path, replacing the one before, and opens a new stream under it; the
    // caller disposes of that stream.
    auto faulty = [&](StreamFault fault) {
        engine.files.faults[path] = fault;
        return engine.OpenFileStream(path, 1, 1);
    };
    // Larger than the five bytes of the file, so in the full-size reads the count returned is set
    // by the stream and not by the buffer.
    char buffer[16] = {};

    EXPECT_EQ(faulty(StreamFault::kNoStream), nullptr);

    IAGSStream* shortRead = faulty(StreamFault::kShortRead);
    EXPECT_EQ(shortRead->GetLength(), 5);
    EXPECT_EQ(shortRead->Read(buffer, sizeof buffer), 2u);
    // Two of five bytes and no error: only the count gives the short read away. The read error
    // below returns the same count and differs in GetError.
    EXPECT_FALSE(shortRead->GetError());
    shortRead->Dispose();

    IAGSStream* failing = faulty(StreamFault::kReadError);
    EXPECT_EQ(failing->Read(buffer, sizeof buffer), 2u);
    EXPECT_TRUE(failing->GetError());
    failing->Dispose();

    IAGSStream* overclaiming = faulty(StreamFault::kOverclaim);
    // Claims one byte more than the three asked for, so a caller that adds up counts unchecked
    // would run past its request.
    EXPECT_EQ(overclaiming->Read(buffer, 3), 4u);
    overclaiming->Dispose();

    IAGSStream* trickling = faulty(StreamFault::kTrickle);
    EXPECT_EQ(trickling->Read(buffer, sizeof buffer), 5u);  // under seven bytes
    trickling->Dispose();

    const struct {
        StreamFault fault;
        int64_t length;
    } lengths[] = {{StreamFault::kLongLength, 105},
                   {StreamFault::kHugeLength, int64_t{1} << 40},
                   {StreamFault::kShortLength, 2},
                   {StreamFault::kUnknownLength, -1}};
    // Only the reported length is false here; each stream still delivers the five real bytes. The
    // long length is 5 + 100 = 105, and the huge one, 2 to the power 40, does not fit in 32 bits.
    for (const auto& c : lengths) {
        IAGSStream* stream = faulty(c.fault);
        EXPECT_EQ(stream->GetLength(), c.length);
        EXPECT_EQ(stream->Read(buffer, sizeof buffer), 5u);
        stream->Dispose();
    }
    // The kNoStream request opened nothing, so it leaves nothing to dispose of.
    EXPECT_EQ(engine.files.undisposed(), 0);
}

}  // namespace
