// SetBMFont, the one script command: its script entry and the renderer's LoadFont, with the
// console lines, the debugger's Compiled/ prefix, and where each kind of name is looked for.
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

namespace {

// The game's folder, as the engine resolves it from wherever the game was started.
const char kInstallFolder[] = "$INSTALLDIR$/";

// A name that starts with '$' begins with a path token: the engine resolves it.
bool IsGamePath(const char* file) { return file[0] == '$'; }

// A game descriptor's pages: F + the page name, then F + its last component.
PageLookup GamePages(const std::string& descriptorPath) {
    PageLookup lookup;
    lookup.game = true;
    lookup.gameFolder = FolderOf(descriptorPath);
    return lookup;
}

}  // namespace

void Letterwick::LoadFont(const char* file, int32_t fontNumber) noexcept {
    if (engine == nullptr) return;
    // No string from the engine is taken as the empty name: it names no file, so the load
    // fails and is reported like any other.
    if (file == nullptr) file = "";
    std::string failedLine;
    try {
        // Asked anew every time: the same game may run under the debugger or not. A game path
        // takes no prefix: the engine resolves it for debugger runs as well.
        const bool gamePath = IsGamePath(file);
        const bool underDebugger = engine->IsRunningUnderDebugger() != 0;
        const std::string prefix = underDebugger && !gamePath ? "Compiled/" : "";
        const std::string path = prefix + file;
        engine->PrintDebugConsole(("Loading " + path).c_str());
        failedLine = "Load Failed" + path;  // no blank: the console line is fixed

        EngineFontFiles files(engine);
        auto font = std::make_unique<LoadedFont>();
        if (gamePath) {
            if (files.OpensGamePaths()) {
                font->Load(files, FileName{FileRoute::kGame, path}, GamePages(path));
            }
        } else {
            // Where the font is found today, and its pages as today; a page missing there is
            // then looked for beside the game.
            PageLookup lookup;
            lookup.local = true;
            lookup.basePath = prefix;
            lookup.descriptorPath = path;
            lookup.game = files.OpensGamePaths();
            lookup.gameFolder = kInstallFolder + FolderOf(file);
            font->Load(files, FileName{FileRoute::kLocal, path}, lookup);
            // The last resort: the game's own folder, found from any current folder.
            if (!font->descriptor && files.OpensGamePaths()) {
                const std::string beside = kInstallFolder + std::string(file);
                font = std::make_unique<LoadedFont>();
                font->Load(files, FileName{FileRoute::kGame, beside}, GamePages(beside));
            }
        }
        if (!font->descriptor) {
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
