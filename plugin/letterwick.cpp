#include "plugin/letterwick.h"

#include <climits>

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

const LoadedFont* Letterwick::FindFont(int32_t fontNumber) const noexcept {
    auto entry = fonts.find(fontNumber);
    if (entry == fonts.end()) return nullptr;
    return entry->second.get();
}
