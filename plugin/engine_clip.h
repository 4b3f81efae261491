// The clip rectangle the engine set on a bitmap before it asked for text: GUI labels, buttons and
// list boxes clip their text to the control that way. The plug-in interface passes no rectangle,
// so it is read from the bitmap structure itself, and only when that structure is plainly the
// engine's.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 4
#error "plugin/ sits above the code that includes it"
#endif

#include <cstdint>

#include "plugin/host_api.h"
#include "render/surface.h"

// The rectangle text on `bitmap` may be drawn in. `rows` is what GetRawBitmapSurface answered for
// it and width × height what GetBitmapDimensions did. The engine's clip rectangle when clipping
// is on and the structure passes every check (engine_clip.cpp); the whole surface otherwise,
// which the surface's own bounds then limit.
SurfaceRect EngineClip(const BITMAP* bitmap, unsigned char* const* rows, int32_t width,
                       int32_t height) noexcept;
