// The stand-in engine's own behaviour that the plug-in tests count on.
#include "host/engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/bitmap.h"

namespace {

// A renderer that answers heights by font number and remembers what it was asked.
class ProbeRenderer final : public IAGSFontRenderer {
  public:
    bool LoadFromDisk(int, int) override { return true; }
    void FreeMemory(int) override {}
    bool SupportsExtendedCharacters(int) override { return true; }
    int GetTextWidth(const char*, int) override { return 0; }
    // The answer depends on the font number alone, so font 2 gives 20 and font 3 gives 30, and a
    // height logged by the engine tells which font it asked about.
    int GetTextHeight(const char* text, int fontNumber) override {
        asked.push_back(text);
        return fontNumber * 10;
    }
    void RenderText(const char*, int, BITMAP*, int, int, int) override {}
    void AdjustYCoordinateForFont(int*, int) override {}
    void EnsureTextValidForFont(char*, int) override {}

    std::vector<std::string> asked;
};

TEST(StandInEngine, ReplaceFontRendererReturnsThePreviousAndAsksTheHeight) {
    host::StandInEngine engine;
    EXPECT_EQ(engine.version, 30);
    ProbeRenderer first, second;
    EXPECT_EQ(engine.ReplaceFontRenderer(2, &first), nullptr);
    EXPECT_EQ(engine.ReplaceFontRenderer(2, &second), &first);
    // Renderers are kept per font: font 3 has no previous one, although the same object already
    // served font 2.
    EXPECT_EQ(engine.ReplaceFontRenderer(3, &first), nullptr);
    EXPECT_EQ(engine.RendererFor(2), &second);
    EXPECT_EQ(engine.RendererFor(3), &first);
    EXPECT_EQ(engine.RendererFor(4), nullptr);
    // One height per replacement, in call order: 20 twice for font 2, then 30 for font 3. The
    // question goes to the incoming renderer, since the second was asked just once, when it was
    // installed.
    EXPECT_EQ(engine.heightsAskedOnReplace, (std::vector<int>{20, 20, 30}));
    EXPECT_EQ(second.asked, (std::vector<std::string>{"ZHwypgfjqhkilIK"}));
    ASSERT_EQ(engine.calls.size(), 3u);
    EXPECT_EQ(engine.calls[1].name, "ReplaceFontRenderer");
    EXPECT_EQ(engine.calls[1].args,
              (std::vector<intptr_t>{2, reinterpret_cast<intptr_t>(&second)}));
}

TEST(StandInEngine, SurfacesArePairedPerBitmap) {
    host::StandInEngine engine;
    host::Bitmap a(2, 2, 32), b(2, 2, 8);
    EXPECT_EQ(engine.GetRawBitmapSurface(a.handle()), a.rows());
    EXPECT_EQ(engine.GetRawBitmapSurface(b.handle()), b.rows());
    EXPECT_EQ(engine.unreleasedSurfaces(), 2);
    engine.ReleaseBitmapSurface(a.handle());
    EXPECT_FALSE(engine.surfaceAcquired(a.handle()));
    EXPECT_TRUE(engine.surfaceAcquired(b.handle()));
    // A second release of the same bitmap counts as stray and leaves the other bitmap's surface
    // outstanding, so the unreleased count stays at 1 instead of falling to 0.
    engine.ReleaseBitmapSurface(a.handle());
    EXPECT_EQ(engine.strayReleases, 1);
    EXPECT_EQ(engine.unreleasedSurfaces(), 1);
    EXPECT_EQ(engine.GetRawBitmapSurface(nullptr), nullptr);

    int32 width = -1, height = -1, depth = -1;
    engine.GetBitmapDimensions(b.handle(), &width, &height, &depth);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(depth, 8);
}

TEST(StandInEngine, ScriptFunctionsAreCalledByName) {
    host::StandInEngine engine;
    EXPECT_FALSE(engine.CallScript("SetBMFont", 0, 0));
    // Static, because a member function of a local class cannot use the enclosing function's
    // automatic variables.
    static intptr_t seen[2];
    struct Script {
        static intptr_t Run(intptr_t a, intptr_t b) {
            seen[0] = a;
            seen[1] = b;
            return 0;
        }
    };
    // A named array gives one address to compare later; two equal string literals need not share
    // theirs.
    const char name[] = "Run";
    engine.RegisterScriptFunction(name, reinterpret_cast<void*>(&Script::Run));
    engine.RegisterScriptFunction(name, reinterpret_cast<void*>(&Script::Run));
    // Registering the same name again is counted, not merged, so a test can notice a duplicate
    // registration.
    EXPECT_EQ(engine.registrations("Run"), 2);
    EXPECT_EQ(engine.registrations("Other"), 0);
    EXPECT_TRUE(engine.CallScript("Run", 5, -7));
    EXPECT_EQ(seen[0], 5);
    EXPECT_EQ(seen[1], -7);
    // The first log entry is the first registration, holding the name's pointer itself; the failed
    // CallScript before it left no entry.
    EXPECT_EQ(engine.calls[0].args.at(0), reinterpret_cast<intptr_t>(name));
}

}  // namespace
