// The renderer object: the engine's font-renderer calls, answered from the fonts it holds. The
// engine's bitmaps and colours are turned into a plain surface and a raw pixel here, and
// render/ measures and draws on those, inside the engine's clip rectangle (plugin/engine_clip.h).
#include "plugin/letterwick.h"

#include <climits>

#include "plugin/engine_clip.h"
#include "render/glyph_drawing.h"
#include "render/glyph_walk.h"
#include "render/text_metrics.h"

Letterwick::~Letterwick() {
    // Fonts go from the lowest font number to the highest, then the table itself.
    for (auto& entry : fonts) entry.second.reset();
}

bool Letterwick::LoadFromDisk(int, int) noexcept { return true; }

void Letterwick::FreeMemory(int fontNumber) noexcept {
    auto entry = fonts.find(fontNumber);
    if (entry == fonts.end()) return;
    // The entry stays: a later SetBMFont for this number fills it again.
    entry->second.reset();
}

bool Letterwick::SupportsExtendedCharacters(int) noexcept { return true; }

void Letterwick::AdjustYCoordinateForFont(int* ycoord, int) noexcept {
    // Saturates rather than overflowing: INT_MIN stays INT_MIN.
    if (ycoord != nullptr && *ycoord != INT_MIN) *ycoord -= 1;
}

void Letterwick::EnsureTextValidForFont(char*, int) noexcept {}

int Letterwick::GetTextWidth(const char* text, int fontNumber) noexcept {
    const TextEncoding encoding = OptionsFor(fontNumber).encoding;
    const char* end = nullptr;
    if (!ValidateText(text, &end, encoding)) return 0;
    const LoadedFont* font = FindFont(fontNumber);
    if (font == nullptr) return 0;
    return TextWidth(*font, text, end, encoding);
}

int Letterwick::GetTextHeight(const char*, int fontNumber) noexcept {
    const LoadedFont* font = FindFont(fontNumber);
    if (font == nullptr) return 0;
    return TextHeight(*font);
}

// A text that is not valid UTF-8 (in a font that reads UTF-8) makes no host call at all.
void Letterwick::RenderText(const char* text, int fontNumber, BITMAP* destination, int x, int y,
                            int colour) noexcept {
    const TextOptions textOptions = OptionsFor(fontNumber);
    const char* end = nullptr;
    if (!ValidateText(text, &end, textOptions.encoding)) return;

    int32 width = 0, height = 0, depth = 0;
    engine->GetBitmapDimensions(destination, &width, &height, &depth);
    int32 red = 0, green = 0, blue = 0, alpha = 0;
    engine->GetRawColorComponents(depth, colour, &red, &green, &blue, &alpha);
    const int pixel = engine->MakeRawColorPixel(depth, red, green, blue, alpha);
    unsigned char** rows = engine->GetRawBitmapSurface(destination);

    const LoadedFont* font = FindFont(fontNumber);
    if (font != nullptr) {
        // At 8 bits the engine's colour already is the palette index to write; the engine's
        // components of an 8-bit colour are all 0, which would make every text one index.
        const uint32_t value = static_cast<uint32_t>(depth == 8 ? colour : pixel);
        const Surface surface{rows, width, height, depth,
                              EngineClip(destination, rows, width, height)};
        DrawTextOnSurface(*font, text, end, surface, x, y, value, textOptions);
    }
    engine->ReleaseBitmapSurface(destination);
}

const LoadedFont* Letterwick::FindFont(int32_t fontNumber) const noexcept {
    auto entry = fonts.find(fontNumber);
    if (entry == fonts.end()) return nullptr;
    return entry->second.get();
}
