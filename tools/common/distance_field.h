// Distance-field pages (SDF and MSDF) turned into the coverage the plug-in draws, at the
// font's own size: one page pixel stays one pixel.
#pragma once

#include <cstddef>
#include <string>

#include "tools/common/page_pixels.h"

// Whether a page's red, green and blue hold three distances, as a multi-channel field (MSDF)
// does, rather than one grey: on at least 1 in 20 of its pixels that are not black, the three
// differ by more than 8. A grey page saved with a little colour noise stays grey. `pixels`
// holds `pixelCount` pixels of `channels` bytes; fewer than 3 channels hold no colour.
// Convert takes the median of such a page's channels; check calls such a page a distance field.
bool HoldsThreeDistances(const unsigned char* pixels, size_t pixelCount, int channels);

// A page byte d in 0..255 says the pixel lies (d / 255 - 0.5) * range page pixels inside the
// glyph's edge (outside when negative), as msdf-bmfont's distanceRange counts it. The pixel's
// coverage is then that distance + 0.5, within 0..1: a pixel whose centre lies on the edge is
// half covered.
//
// The distance is the median of red, green and blue for a multi-channel field ("msdf" and
// "mtsdf", or, when fieldType is empty, a page that HoldsThreeDistances); otherwise the alpha
// channel when the page has one that is not opaque everywhere, else the first channel.
// Returns a grey page.
PagePixels CoverageFromDistance(const PagePixels& page, const std::string& fieldType, double range);
