// The last step of `letterwick convert`: the font it wrote, loaded back through the plug-in's own
// reader and loader, against the font it meant to write.
#pragma once

#include <string>
#include <vector>

#include "font/loaded_font.h"
#include "tools/common/bmfont.h"
#include "tools/common/page_pixels.h"

// Every difference in lineHeight, base, glyphs (by id, every field), kerning amounts (by pair,
// as the plug-in applies them) and pages (their names and decoded pixels), one sentence each;
// empty when the plug-in holds exactly what was meant. `pages` are the pixels meant for each
// page, in page order.
std::vector<std::string> CompareWithLoaded(const BmFont& meant,
                                           const std::vector<PagePixels>& pages,
                                           const LoadedFont& loaded);
