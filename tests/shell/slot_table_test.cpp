// Every host operation the plug-in calls, and every renderer operation the engine calls, sits
// in the engine's vtable slot, and the two data fields sit where the engine puts them. The
// expected slots are the engine's, written out here, not derived from our declarations.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "plugin/host_api.h"
#include "plugin/letterwick.h"
#include "tests/support/vtable_slot.h"

namespace {

#if defined(_WIN32)
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

struct Slot {
    const char* operation;
    long slot;
    long linuxMacos;
    long windows;
};

void ExpectSlots(const Slot* slots, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Slot& s = slots[i];
        if (s.slot == -1) {
            GTEST_SKIP() << "this ABI's member function pointers do not show the slot";
        }
        EXPECT_EQ(s.slot, kWindows ? s.windows : s.linuxMacos) << s.operation;
    }
}

TEST(SlotTable, EngineOperations) {
    const Slot slots[] = {
        {"RegisterScriptFunction", SlotOf(&IAGSEngine::RegisterScriptFunction), 2, 2},
        {"GetRawBitmapSurface", SlotOf(&IAGSEngine::GetRawBitmapSurface), 9, 12},
        {"ReleaseBitmapSurface", SlotOf(&IAGSEngine::ReleaseBitmapSurface), 10, 13},
        {"GetBitmapDimensions", SlotOf(&IAGSEngine::GetBitmapDimensions), 16, 19},
        {"PrintDebugConsole", SlotOf(&IAGSEngine::PrintDebugConsole), 48, 51},
        {"GetRawColorComponents", SlotOf(&IAGSEngine::GetRawColorComponents), 53, 56},
        {"MakeRawColorPixel", SlotOf(&IAGSEngine::MakeRawColorPixel), 54, 57},
        {"IsRunningUnderDebugger", SlotOf(&IAGSEngine::IsRunningUnderDebugger), 83, 87},
        {"ReplaceFontRenderer", SlotOf(&IAGSEngine::ReplaceFontRenderer), 86, 92},
        // The five between are held by placeholders named after their Linux slots.
        {"GetRenderStageDesc", SlotOf(&IAGSEngine::unusedSlot87), 87, 93},
        {"ResolveFilePath", SlotOf(&IAGSEngine::unusedSlot91), 91, 97},
        {"OpenFileStream", SlotOf(&IAGSEngine::OpenFileStream), 92, 98},
    };
    ExpectSlots(slots, sizeof slots / sizeof slots[0]);
}

TEST(SlotTable, EditorOperations) {
    const Slot slots[] = {
        {"RegisterScriptHeader", SlotOf(&IAGSEditor::RegisterScriptHeader), 2, 2},
        {"UnregisterScriptHeader", SlotOf(&IAGSEditor::UnregisterScriptHeader), 3, 3},
    };
    ExpectSlots(slots, sizeof slots / sizeof slots[0]);
}

// The same slots on every platform: the stream's operations carry no convention macro.
TEST(SlotTable, StreamOperations) {
    const Slot slots[] = {
        {"GetMode", SlotOf(&IAGSStream::GetMode), 0, 0},
        {"GetPath", SlotOf(&IAGSStream::GetPath), 1, 1},
        {"EOS", SlotOf(&IAGSStream::EOS), 2, 2},
        {"GetError", SlotOf(&IAGSStream::GetError), 3, 3},
        {"GetLength", SlotOf(&IAGSStream::GetLength), 4, 4},
        {"GetPosition", SlotOf(&IAGSStream::GetPosition), 5, 5},
        {"Read", SlotOf(&IAGSStream::Read), 6, 6},
        {"ReadByte", SlotOf(&IAGSStream::ReadByte), 7, 7},
        {"Write", SlotOf(&IAGSStream::Write), 8, 8},
        {"WriteByte", SlotOf(&IAGSStream::WriteByte), 9, 9},
        {"Seek", SlotOf(&IAGSStream::Seek), 10, 10},
        {"Flush", SlotOf(&IAGSStream::Flush), 11, 11},
        {"Close", SlotOf(&IAGSStream::Close), 12, 12},
        {"Dispose", SlotOf(&IAGSStream::Dispose), 13, 13},
    };
    ExpectSlots(slots, sizeof slots / sizeof slots[0]);
}

TEST(SlotTable, FontRendererOperations) {
    const Slot slots[] = {
        {"LoadFromDisk", SlotOf(&IAGSFontRenderer::LoadFromDisk), 0, 0},
        {"FreeMemory", SlotOf(&IAGSFontRenderer::FreeMemory), 1, 1},
        {"SupportsExtendedCharacters", SlotOf(&IAGSFontRenderer::SupportsExtendedCharacters), 2, 2},
        {"GetTextWidth", SlotOf(&IAGSFontRenderer::GetTextWidth), 3, 3},
        {"GetTextHeight", SlotOf(&IAGSFontRenderer::GetTextHeight), 4, 4},
        {"RenderText", SlotOf(&IAGSFontRenderer::RenderText), 5, 5},
        {"AdjustYCoordinateForFont", SlotOf(&IAGSFontRenderer::AdjustYCoordinateForFont), 6, 6},
        {"EnsureTextValidForFont", SlotOf(&IAGSFontRenderer::EnsureTextValidForFont), 7, 7},
        // The renderer's own overrides land in the same slots.
        {"Letterwick::LoadFromDisk", SlotOf(&Letterwick::LoadFromDisk), 0, 0},
        {"Letterwick::RenderText", SlotOf(&Letterwick::RenderText), 5, 5},
        {"Letterwick::EnsureTextValidForFont", SlotOf(&Letterwick::EnsureTextValidForFont), 7, 7},
    };
    ExpectSlots(slots, sizeof slots / sizeof slots[0]);
}

// No virtual destructor anywhere: one would add slots the engine does not have.
static_assert(!std::has_virtual_destructor<IAGSEngine>::value, "engine has no virtual dtor");
static_assert(!std::has_virtual_destructor<IAGSEditor>::value, "editor has no virtual dtor");
static_assert(!std::has_virtual_destructor<IAGSFontRenderer>::value, "no virtual dtor");
static_assert(!std::has_virtual_destructor<IAGSStream>::value, "stream has no virtual dtor");
static_assert(!std::is_destructible<IAGSStream>::value, "only Dispose ends a stream");
static_assert(sizeof(IAGSStream) == sizeof(void*), "the stream base holds no data");
static_assert(std::is_final<Letterwick>::value, "nothing may derive from the renderer");
static_assert(sizeof(IAGSFontRenderer) == sizeof(void*), "the renderer base holds no data");

// offsetof is not defined for classes with a vtable, so the fields' offsets are measured on an
// object. The engine puts version and pluginId right after the vtable pointer.
template <typename Interface>
void ExpectFields(const char* name) {
    Interface object;
    const char* base = reinterpret_cast<const char*>(&object);
    EXPECT_EQ(reinterpret_cast<const char*>(&object.version) - base,
              static_cast<ptrdiff_t>(sizeof(void*)))
        << name;
    EXPECT_EQ(reinterpret_cast<const char*>(&object.pluginId) - base,
              static_cast<ptrdiff_t>(sizeof(void*) + 4))
        << name;
    EXPECT_EQ(sizeof(object.version), 4u) << name;
    EXPECT_EQ(sizeof(Interface), sizeof(void*) == 8 ? 16u : 12u) << name;
}

TEST(SlotTable, VersionAndPluginIdFollowTheVtablePointer) {
    ExpectFields<IAGSEngine>("IAGSEngine");
    ExpectFields<IAGSEditor>("IAGSEditor");
}

}  // namespace
