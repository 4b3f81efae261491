// Distance-field pages (SDF and MSDF) turned into the coverage the plug-in draws, at the
// font's own size: one page pixel stays one pixel.
#pragma once

#include <string>

#include "tools/page_pixels.h"

// A page byte d in 0..255 says the pixel lies (d / 255 - 0.5) * range page pixels inside the
// glyph's edge (outside when negative), as msdf-bmfont's distanceRange counts it. The pixel's
// coverage is then that distance + 0.5, within 0..1: a pixel whose centre lies on the edge is
// half covered.
//
// The distance is the median of red, green and blue for a multi-channel field ("msdf" and
// "mtsdf", or, when fieldType is empty, an RGB page whose channels differ); otherwise the alpha
// channel when the page has one that is not opaque everywhere, else the first channel.
// Returns a grey page.
PagePixels CoverageFromDistance(const PagePixels& page, const std::string& fieldType, double range);
