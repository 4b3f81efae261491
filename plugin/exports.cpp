// The entry points the AGS editor and engine call, and the little state the library keeps
// between their calls. Nothing here runs when the library is loaded: there are no static
// objects with constructors, only constant arrays and plain pointers.
#include <cstdint>
#include <cstdio>
#include <new>

#include "plugin/letterwick.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#define LW_EXPORT extern "C" __declspec(dllexport)
#else
#define LW_EXPORT extern "C" __attribute__((visibility("default")))
#endif

void SetBMFontScriptEntry(const char* file, int32_t fontNumber);  // plugin/set_bm_font.cpp
// plugin/font_options.cpp
void SetBMFontSmoothingScriptEntry(intptr_t fontNumber, intptr_t smooth);
void SetBMFontPageColoursScriptEntry(intptr_t fontNumber, intptr_t pageColours);
void SetBMFontAnsiTextScriptEntry(intptr_t fontNumber, intptr_t ansi);

namespace {

const char kPluginName[] = "AGSLetterwick";
const char kAboutText[] = "AGSLetterwick v0.1 By ollenbray";
const char kAboutCaption[] = "About";
// Handed to the editor at start-up and again, the same object, at shutdown: an editor may
// match headers by address.
const char kScriptHeader[] =
    "import void SetBMFont(String file, int fontNumber);\r\n"
    "import void SetBMFontSmoothing(int fontNumber, bool smooth);\r\n"
    "import void SetBMFontPageColours(int fontNumber, bool pageColours);\r\n"
    "import void SetBMFontAnsiText(int fontNumber, bool ansi);\r\n";

// The script functions, registered in the header's order.
struct ScriptFunction {
    const char* name;
    void* address;
};

IAGSEditor* gEditor = nullptr;  // not owned

}  // namespace

// The library's one renderer, owned here; SetBMFont's script entry reaches it through this.
Letterwick* gRenderer = nullptr;

#if defined(_WIN32)
BOOL APIENTRY DllMain(HMODULE, DWORD, LPVOID) { return TRUE; }
#endif

LW_EXPORT int AGS_PluginV2() { return 1; }

LW_EXPORT const char* AGS_GetPluginName() { return kPluginName; }

LW_EXPORT int AGS_EditorStartup(IAGSEditor* editor) {
    gEditor = editor;
    if (gEditor != nullptr) gEditor->RegisterScriptHeader(kScriptHeader);
    return 0;
}

LW_EXPORT void AGS_EditorShutdown() {
    // Without a start-up there is no header to withdraw and no editor to tell.
    if (gEditor == nullptr) return;
    gEditor->UnregisterScriptHeader(kScriptHeader);
}

LW_EXPORT void AGS_EditorProperties(HWND parent) {
#if defined(_WIN32)
    MessageBoxA(parent, kAboutText, kAboutCaption, MB_ICONINFORMATION);
#else
    // No desktop message box here: the editor's terminal is the nearest thing to one.
    (void)parent;
    std::fprintf(stderr, "%s: %s\n", kAboutCaption, kAboutText);
#endif
}

LW_EXPORT int AGS_EditorSaveGame(char* buffer, int bufferSize) {
    (void)buffer;
    (void)bufferSize;
    return 0;
}

LW_EXPORT void AGS_EditorLoadGame(char* buffer, int bufferSize) {
    (void)buffer;
    (void)bufferSize;
}

LW_EXPORT void AGS_EngineStartup(IAGSEngine* engine) {
    // A second start-up without a shutdown between keeps the renderer the engine already holds.
    if (gRenderer == nullptr) {
        gRenderer = new (std::nothrow) Letterwick();
        // Out of memory: nothing can report it, and the script functions are left
        // unregistered, so a script call of one fails in the engine rather than reaching a
        // missing renderer.
        if (gRenderer == nullptr) return;
    }
    gRenderer->engine = engine;
    if (engine == nullptr) return;
    gRenderer->TakeDefaultsFrom(*engine);
    const ScriptFunction functions[] = {
        {"SetBMFont", reinterpret_cast<void*>(&SetBMFontScriptEntry)},
        {"SetBMFontSmoothing", reinterpret_cast<void*>(&SetBMFontSmoothingScriptEntry)},
        {"SetBMFontPageColours", reinterpret_cast<void*>(&SetBMFontPageColoursScriptEntry)},
        {"SetBMFontAnsiText", reinterpret_cast<void*>(&SetBMFontAnsiTextScriptEntry)},
    };
    for (const ScriptFunction& function : functions) {
        engine->RegisterScriptFunction(function.name, function.address);
    }
}

LW_EXPORT void AGS_EngineShutdown() {
    if (gRenderer == nullptr) return;
    delete gRenderer;
    gRenderer = nullptr;
}

LW_EXPORT intptr_t AGS_EngineOnEvent(int event, intptr_t data) {
    (void)event;
    (void)data;
    return 0;
}
