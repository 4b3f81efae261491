// The script functions that choose, per font number, how text is read and drawn:
// SetBMFontSmoothing, SetBMFontPageColours and SetBMFontAnsiText, and the defaults they start
// from. Setting an option never calls the engine.
#include <cstdint>

#include "plugin/letterwick.h"

extern Letterwick* gRenderer;  // plugin/exports.cpp

namespace {

// Engine 3.6.0 and later, which can run UTF-8 games, tell plug-ins this interface version or a
// higher one; the engines before hand over the game's text as ANSI only.
constexpr int32 kFirstUtf8EngineVersion = 26;

// The engine passes every script argument as an intptr_t: an int or a bool is its low 32 bits,
// and any value that is not 0 there is true.
int32_t ScriptInt(intptr_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uintptr_t>(value)));
}
bool ScriptBool(intptr_t value) { return ScriptInt(value) != 0; }

template <typename Change>
void ChangeOptions(intptr_t fontNumber, Change&& change) noexcept {
    if (gRenderer == nullptr) return;
    try {
        change(gRenderer->OptionsToChange(ScriptInt(fontNumber)));
    } catch (...) {
        // Memory ran out for a new entry: the number keeps its defaults.
    }
}

}  // namespace

// Called by the engine as intptr_t (*)(intptr_t, intptr_t), like every script function.
void SetBMFontSmoothingScriptEntry(intptr_t fontNumber, intptr_t smooth) {
    ChangeOptions(fontNumber, [&](TextOptions& options) { options.smooth = ScriptBool(smooth); });
}

void SetBMFontPageColoursScriptEntry(intptr_t fontNumber, intptr_t pageColours) {
    ChangeOptions(fontNumber,
                  [&](TextOptions& options) { options.pageColours = ScriptBool(pageColours); });
}

void SetBMFontAnsiTextScriptEntry(intptr_t fontNumber, intptr_t ansi) {
    ChangeOptions(fontNumber, [&](TextOptions& options) {
        options.encoding = ScriptBool(ansi) ? TextEncoding::Ansi : TextEncoding::Utf8;
    });
}

TextOptions Letterwick::OptionsFor(int32_t fontNumber) const noexcept {
    auto entry = options.find(fontNumber);
    if (entry != options.end()) return entry->second;
    TextOptions defaults;
    if (ansiTextByDefault) defaults.encoding = TextEncoding::Ansi;
    return defaults;
}

TextOptions& Letterwick::OptionsToChange(int32_t fontNumber) {
    auto entry = options.find(fontNumber);
    if (entry != options.end()) return entry->second;
    return options.emplace(fontNumber, OptionsFor(fontNumber)).first->second;
}

void Letterwick::TakeDefaultsFrom(const IAGSEngine& host) noexcept {
    ansiTextByDefault = host.version < kFirstUtf8EngineVersion;
}
