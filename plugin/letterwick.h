// The renderer object the engine holds for every font loaded with SetBMFont.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 4
#error "plugin/ sits above the code that includes it"
#endif

#include <cstdint>
#include <map>
#include <memory>

#include "font/loaded_font.h"
#include "plugin/host_api.h"
#include "render/text_options.h"

// final: the host's interface has no virtual destructor, so nothing may derive from this and
// be deleted through a base pointer.
class Letterwick final : public IAGSFontRenderer {
  public:
    Letterwick() = default;
    ~Letterwick();
    Letterwick(const Letterwick&) = delete;
    Letterwick& operator=(const Letterwick&) = delete;

    bool LoadFromDisk(int fontNumber, int fontSize) noexcept override;
    void FreeMemory(int fontNumber) noexcept override;
    bool SupportsExtendedCharacters(int fontNumber) noexcept override;
    int GetTextWidth(const char* text, int fontNumber) noexcept override;
    int GetTextHeight(const char* text, int fontNumber) noexcept override;
    void RenderText(const char* text, int fontNumber, BITMAP* destination, int x, int y,
                    int colour) noexcept override;
    void AdjustYCoordinateForFont(int* ycoord, int fontNumber) noexcept override;
    void EnsureTextValidForFont(char* text, int fontNumber) noexcept override;

    // The work behind the script function SetBMFont.
    void LoadFont(const char* file, int32_t fontNumber) noexcept;

    // The font stored under fontNumber, or null when there is none.
    const LoadedFont* FindFont(int32_t fontNumber) const noexcept;

    // How text in fontNumber is read and drawn: what the script functions set for the number,
    // else the defaults (plugin/font_options.cpp).
    TextOptions OptionsFor(int32_t fontNumber) const noexcept;
    // The number's options for a script function to change, made from the defaults the first
    // time. May throw std::bad_alloc.
    TextOptions& OptionsToChange(int32_t fontNumber);
    // Sets the defaults from the engine's interface version.
    void TakeDefaultsFrom(const IAGSEngine& host) noexcept;

    IAGSEngine* engine = nullptr;  // not owned; set once right after creation
    // Owned fonts by font number. FreeMemory empties an entry but keeps it.
    std::map<int32_t, std::unique_ptr<LoadedFont>> fonts;
    // Options by font number, apart from the fonts: they belong to the number, so a load, a
    // failed load and FreeMemory leave them, and only the renderer's end forgets them.
    std::map<int32_t, TextOptions> options;
    bool ansiTextByDefault = false;  // the engine hands over ANSI text only
};
