// Loads a built plug-in library the way the engine and the editor do and drives it through one
// real font: the script header, start-up, SetBMFont, measuring, drawing solid, smoothed and
// clipped to the bitmap's clip rectangle, shutdown.
//
// Built for every shipped form (Windows 32 and 64-bit, run under Wine, and Linux 32 and 64-bit)
// with nothing but the library, the C++ runtime and the stand-in's bitmap structure, so it also
// proves that a DLL loads with nothing beside it, and that each form finds the clip rectangle in
// a structure laid out by that platform's rules. The engine's calls cross the host's vtables here
// with the host's calling conventions, which only a program built for that target can exercise. It
// ends with one line of numbers that must come out the same for every form.
//
//   library_smoke <library> <descriptor.fnt>   (run from the descriptor's folder)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/bitmap_structure.h"
#include "plugin/host_api.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

int gFailures = 0;

void Expect(bool ok, const char* what) {
    if (ok) return;
    ++gFailures;
    std::printf("FAILED: %s\n", what);
}

class Library {
  public:
    explicit Library(const char* path) {
#if defined(_WIN32)
        handle = LoadLibraryA(path);
#else
        handle = dlopen(path, RTLD_LAZY);
#endif
    }
    ~Library() {
        if (handle == nullptr) return;
#if defined(_WIN32)
        FreeLibrary(handle);
#else
        dlclose(handle);
#endif
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool Loaded() const { return handle != nullptr; }

    template <typename Function>
    Function Find(const char* name) {
#if defined(_WIN32)
        // Through void (*)(): casting FARPROC straight to another function type draws a warning.
        auto address = reinterpret_cast<void (*)()>(GetProcAddress(handle, name));
        Function function = reinterpret_cast<Function>(address);
#else
        Function function = reinterpret_cast<Function>(dlsym(handle, name));
#endif
        if (function == nullptr) Expect(false, name);
        return function;
    }

  private:
#if defined(_WIN32)
    HMODULE handle;
#else
    void* handle;
#endif
};

class SmokeEditor final : public IAGSEditor {
  public:
    void LW_HOSTCALL RegisterScriptHeader(const char* header) override { registered = header; }
    void LW_HOSTCALL UnregisterScriptHeader(const char* header) override { unregistered = header; }

    const char* registered = nullptr;
    const char* unregistered = nullptr;
};

// A 32-bit bitmap whose rows are reached only through the row table: rows lie bottom-up in
// memory with padding after each, and the padding must come through untouched. Its handle is a
// structure of the engine's shape, the row table at its end.
struct Bitmap {
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 48;
    static constexpr size_t kStride = kWidth * 4 + 12;
    static constexpr unsigned char kPadding = 0xA5;

    Bitmap()
        : memory(kStride * kHeight, 0),
          rows(kHeight),
          structure(kWidth, kHeight, host::RowTable::EndsStructure, this) {
        for (int y = 0; y < kHeight; ++y) {
            unsigned char* row = &memory[static_cast<size_t>(kHeight - 1 - y) * kStride];
            std::memset(row + kWidth * 4, kPadding, kStride - kWidth * 4);
            rows[static_cast<size_t>(y)] = row;
            structure.rows()[y] = row;
        }
    }

    void Clear() {
        for (unsigned char* row : rows) std::memset(row, 0, kWidth * 4);
    }

    bool PaddingIntact() const {
        for (unsigned char* row : rows) {
            for (size_t i = kWidth * 4; i < kStride; ++i) {
                if (row[i] != kPadding) return false;
            }
        }
        return true;
    }

    std::vector<unsigned char> memory;
    std::vector<unsigned char*> rows;
    host::BitmapStructure structure;
};

class SmokeEngine final : public IAGSEngine {
  public:
    void LW_HOSTCALL RegisterScriptFunction(const char* name, void* address) override {
        if (std::strcmp(name, "SetBMFont") == 0) setBMFont = address;
        if (std::strcmp(name, "SetBMFontSmoothing") == 0) setSmoothing = address;
        registered += std::string(name) + ";";
    }
    unsigned char** LW_HOSTCALL GetRawBitmapSurface(BITMAP* bmp) override {
        ++surfacesHeld;
        return Own(bmp) ? bitmap.structure.rows() : nullptr;
    }
    void LW_HOSTCALL ReleaseBitmapSurface(BITMAP* bmp) override {
        if (Own(bmp)) --surfacesHeld;
    }
    void LW_HOSTCALL GetBitmapDimensions(BITMAP* bmp, int32* width, int32* height,
                                         int32* coldepth) override {
        if (!Own(bmp)) return;
        *width = Bitmap::kWidth;
        *height = Bitmap::kHeight;
        *coldepth = 32;
    }
    void LW_HOSTCALL PrintDebugConsole(const char* text) override {
        console += text;
        console += '\n';
    }
    void LW_HOSTCALL GetRawColorComponents(int32 coldepth, int32 color, int32* red, int32* green,
                                           int32* blue, int32* alpha) override {
        Expect(coldepth == 32, "colour depth passed on");
        *red = (color >> 16) & 0xFF;
        *green = (color >> 8) & 0xFF;
        *blue = color & 0xFF;
        *alpha = 0xFF;
    }
    int LW_HOSTCALL MakeRawColorPixel(int32 coldepth, int32 red, int32 green, int32 blue,
                                      int32 alpha) override {
        Expect(coldepth == 32, "colour depth passed on");
        return static_cast<int>(static_cast<uint32_t>(alpha) << 24 |
                                static_cast<uint32_t>(red) << 16 |
                                static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue));
    }
    int LW_HOSTCALL IsRunningUnderDebugger() override { return 0; }
    IAGSFontRenderer* LW_HOSTCALL ReplaceFontRenderer(int fontNumber,
                                                      IAGSFontRenderer* newRenderer) override {
        installedFont = fontNumber;
        renderer = newRenderer;
        // The engine learns the font's height this way, from inside the call.
        heightOnInstall = newRenderer->GetTextHeight("ZHwypgfjqhkilIK", fontNumber);
        return nullptr;
    }

    BITMAP* Handle() { return bitmap.structure.handle(); }
    bool Own(BITMAP* bmp) { return bmp == Handle(); }

    Bitmap bitmap;
    void* setBMFont = nullptr;
    void* setSmoothing = nullptr;
    std::string registered;  // the names, each followed by ";"
    int surfacesHeld = 0;
    std::string console;
    int installedFont = -1;
    IAGSFontRenderer* renderer = nullptr;
    int heightOnInstall = 0;
};

uint32_t Fnv1a(uint32_t hash, const unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: library_smoke <library> <descriptor.fnt>\n");
        return 2;
    }
    Library library(argv[1]);
    if (!library.Loaded()) {
        std::printf("FAILED: cannot load %s\n", argv[1]);
        return 1;
    }
    auto pluginV2 = library.Find<int (*)()>("AGS_PluginV2");
    auto pluginName = library.Find<const char* (*)()>("AGS_GetPluginName");
    auto editorStartup = library.Find<int (*)(IAGSEditor*)>("AGS_EditorStartup");
    auto editorShutdown = library.Find<void (*)()>("AGS_EditorShutdown");
    auto editorSaveGame = library.Find<int (*)(char*, int)>("AGS_EditorSaveGame");
    auto engineStartup = library.Find<void (*)(IAGSEngine*)>("AGS_EngineStartup");
    auto engineShutdown = library.Find<void (*)()>("AGS_EngineShutdown");
    auto engineOnEvent = library.Find<intptr_t (*)(int, intptr_t)>("AGS_EngineOnEvent");
    library.Find<void (*)(HWND)>("AGS_EditorProperties");
    library.Find<void (*)(char*, int)>("AGS_EditorLoadGame");
    if (gFailures > 0) return 1;

    Expect(pluginV2() == 1, "AGS_PluginV2 returns 1");
    Expect(std::strcmp(pluginName(), "AGSLetterwick") == 0, "plug-in name");

    SmokeEditor editor;
    editor.version = 30;
    Expect(editorStartup(&editor) == 0, "AGS_EditorStartup returns 0");
    Expect(editor.registered != nullptr &&
               std::strcmp(editor.registered,
                           "import void SetBMFont(String file, int fontNumber);\r\n"
                           "import void SetBMFontSmoothing(int fontNumber, bool smooth);\r\n"
                           "import void SetBMFontPageColours(int fontNumber, bool pageColours);\r\n"
                           "import void SetBMFontAnsiText(int fontNumber, bool ansi);\r\n") == 0,
           "script header");
    char saveBuffer[8] = "keep me";
    Expect(editorSaveGame(saveBuffer, sizeof saveBuffer) == 0, "AGS_EditorSaveGame returns 0");
    Expect(std::strcmp(saveBuffer, "keep me") == 0, "save buffer untouched");
    editorShutdown();
    Expect(editor.unregistered == editor.registered, "the same header withdrawn");

    SmokeEngine engine;
    engine.version = 30;
    engineStartup(&engine);
    Expect(engine.registered ==
                   "SetBMFont;SetBMFontSmoothing;SetBMFontPageColours;SetBMFontAnsiText;" &&
               engine.setBMFont != nullptr && engine.setSmoothing != nullptr,
           "the script functions registered, each once, in the header's order");
    Expect(engineOnEvent(1, 0) == 0, "AGS_EngineOnEvent returns 0");
    if (engine.setBMFont == nullptr) return 1;

    // The engine calls every script function with this signature, the String as char*.
    auto setBMFont = reinterpret_cast<intptr_t (*)(intptr_t, intptr_t)>(engine.setBMFont);
    setBMFont(reinterpret_cast<intptr_t>(argv[2]), 3);
    Expect(engine.console == "Loading " + std::string(argv[2]) + "\n", "the Loading line");
    Expect(engine.installedFont == 3 && engine.renderer != nullptr, "renderer installed");
    if (engine.renderer == nullptr) return 1;

    IAGSFontRenderer* renderer = engine.renderer;
    const char* text = "Letterwick: d\xC3\xA9j\xC3\xA0 vu, AV To";
    const int width = renderer->GetTextWidth(text, 3);
    const int height = renderer->GetTextHeight(text, 3);
    Expect(width > 0 && height > 0, "the text has a size");
    Expect(renderer->GetTextWidth("\xC3(", 3) == 0, "invalid UTF-8 measures 0");
    int y = 10;
    renderer->AdjustYCoordinateForFont(&y, 3);
    Expect(y == 9, "AdjustYCoordinateForFont subtracts 1");

    renderer->RenderText(text, 3, engine.Handle(), 4, 6, 0xFFC040);
    Expect(engine.surfacesHeld == 0, "the surface is released");
    Expect(engine.bitmap.PaddingIntact(), "nothing written outside the rows");
    uint32_t checksum = 2166136261u;
    int inked = 0;
    for (unsigned char* row : engine.bitmap.rows) {
        checksum = Fnv1a(checksum, row, Bitmap::kWidth * 4);
        for (int x = 0; x < Bitmap::kWidth; ++x) {
            if (std::memcmp(row + x * 4, "\0\0\0\0", 4) != 0) ++inked;
        }
    }
    Expect(inked > 0, "the text is drawn");
    std::vector<unsigned char> solid;
    for (unsigned char* row : engine.bitmap.rows)
        solid.insert(solid.end(), row, row + 4 * Bitmap::kWidth);

    // Smoothed, on a cleared bitmap: every form of the library must mix to the same bytes,
    // whether it blends in vectors or one pixel at a time.
    auto setSmoothing = reinterpret_cast<intptr_t (*)(intptr_t, intptr_t)>(engine.setSmoothing);
    setSmoothing(3, 1);
    engine.bitmap.Clear();
    renderer->RenderText(text, 3, engine.Handle(), 4, 6, 0xFFC040);
    Expect(engine.surfacesHeld == 0 && engine.bitmap.PaddingIntact(), "smoothing stays inside");
    uint32_t smoothed = 2166136261u;
    for (unsigned char* row : engine.bitmap.rows) {
        smoothed = Fnv1a(smoothed, row, Bitmap::kWidth * 4);
    }

    // Solid again, with a clip rectangle cutting through the text, as a GUI control sets one:
    // the first drawing's pixels inside it, nothing outside.
    setSmoothing(3, 0);
    engine.bitmap.Clear();
    const int left = 30, top = 12, right = 90, bottom = 20;
    engine.bitmap.structure.SetClip(left, top, right, bottom);
    renderer->RenderText(text, 3, engine.Handle(), 4, 6, 0xFFC040);
    int clippedInk = 0, clippedWrong = 0;
    for (int row = 0; row < Bitmap::kHeight; ++row) {
        for (int column = 0; column < Bitmap::kWidth; ++column) {
            const unsigned char* pixel = engine.bitmap.rows[static_cast<size_t>(row)] + column * 4;
            const bool inside = column >= left && column < right && row >= top && row < bottom;
            const unsigned char* expected =
                inside ? &solid[static_cast<size_t>(row * Bitmap::kWidth + column) * 4]
                       : reinterpret_cast<const unsigned char*>("\0\0\0\0");
            if (std::memcmp(pixel, expected, 4) != 0) ++clippedWrong;
            if (std::memcmp(pixel, "\0\0\0\0", 4) != 0) ++clippedInk;
        }
    }
    Expect(clippedWrong == 0 && clippedInk > 0 && clippedInk < inked,
           "only the clip rectangle is drawn");

    renderer->FreeMemory(3);
    engineShutdown();
    engineShutdown();

    std::printf(
        "height on install %d, width %d, height %d, inked %d, pixels %08x, smoothed %08x, "
        "clipped %d\n",
        engine.heightOnInstall, width, height, inked, static_cast<unsigned>(checksum),
        static_cast<unsigned>(smoothed), clippedInk);
    std::printf("library smoke: %s\n", gFailures == 0 ? "passed" : "FAILED");
    return gFailures == 0 ? 0 : 1;
}
