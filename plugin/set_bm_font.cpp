// SetBMFont, the one script command: its script entry and the renderer's LoadFont, with the
// console lines and the debugger's Compiled/ prefix. Where a name is looked for is font/'s
// DescriptorCandidates; whether the engine can open game paths, EngineFontFiles'.
#include <cstdint>
#include <memory>
#include <string>

#include "font/page_paths.h"
#include "plugin/engine_files.h"
#include "plugin/letterwick.h"

extern Letterwick* gRenderer;  // plugin/exports.cpp

// Called by the engine whenever a script calls SetBMFont(file, fontNumber).
void SetBMFontScriptEntry(const char* file, int32_t fontNumber) {
    if (gRenderer != nullptr) gRenderer->LoadFont(file, fontNumber);
}

void Letterwick::LoadFont(const char* file, int32_t fontNumber) noexcept {
    if (engine == nullptr) return;
    // No string from the engine is taken as the empty name: it names no file, so the load
    // fails and is reported like any other.
    if (file == nullptr) file = "";
    std::string failedLine;
    try {
        // Asked anew every time: the same game may run under the debugger or not. A game path
        // takes no prefix: the engine resolves it for debugger runs as well.
        const bool underDebugger = engine->IsRunningUnderDebugger() != 0;
        const std::string prefix = underDebugger && !IsGamePath(file) ? "Compiled/" : "";
        const std::string path = prefix + file;
        engine->PrintDebugConsole(("Loading " + path).c_str());
        failedLine = "Load Failed" + path;  // no blank: the console line is fixed

        EngineFontFiles files(engine);
        std::unique_ptr<LoadedFont> font;
        std::string why;  // of the first candidate that opened but did not read
        for (const DescriptorCandidate& candidate :
             DescriptorCandidates(prefix, file, files.OpensGamePaths())) {
            font = std::make_unique<LoadedFont>();
            font->Load(files, candidate.descriptor, candidate.pages);
            if (font->descriptor) break;
            if (why.empty() && font->failure.reason[0] != '\0') {
                why = path + ": " + font->failure.reason;
            }
        }
        if (!font || !font->descriptor) {
            if (!why.empty()) engine->PrintDebugConsole(why.c_str());
            engine->PrintDebugConsole(failedLine.c_str());
            return;  // an earlier font under this number stays stored and in use
        }
        // Stored before the engine hears of it: the engine asks the renderer for the font's
        // height from inside ReplaceFontRenderer. A font replaced here is released.
        fonts[fontNumber] = std::move(font);
        engine->ReplaceFontRenderer(fontNumber, this);
    } catch (...) {
        // Memory ran out: whatever was built is released; tell the console when we can.
        if (!failedLine.empty()) engine->PrintDebugConsole(failedLine.c_str());
    }
}
