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

namespace {

const char kPluginName[] = "AGSLetterwick";
const char kAboutText[] = "AGSLetterwick v0.1 By ollenbray";
const char kAboutCaption[] = "About";
// Handed to the editor at start-up and again, the same object, at shutdown: an editor may
// match headers by address.
const char kScriptHeader[] = "import void SetBMFont(String file, int fontNumber);\r\n";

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
        // Out of memory: nothing can report it, and SetBMFont is left unregistered, so a
        // script call of it fails in the engine rather than reaching a missing renderer.
        if (gRenderer == nullptr) return;
    }
    gRenderer->engine = engine;
    if (engine != nullptr)
        engine->RegisterScriptFunction("SetBMFont", reinterpret_cast<void*>(&SetBMFontScriptEntry));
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
