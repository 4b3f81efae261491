// Writing what the plug-in drew into a stand-in bitmap as a picture.
#pragma once

#include <string>

#include "host/bitmap.h"

// The bitmap as an RGB PNG, each pixel shown as the colour it holds at the bitmap's depth and
// enlarged to scale × scale pixels. Throws ToolError when the file cannot be written.
void WriteBitmapPng(const host::Bitmap& bitmap, int scale, const std::string& path);

// The same as an RGBA PNG that shows what the engine would show of the bitmap laid over
// something else: a pixel of the engine's transparent colour (magenta, FF00FF, whatever its
// alpha) is transparent, other pixels of a 32-bit bitmap keep their alpha, and other pixels of
// other depths are opaque.
void WriteBitmapPngWithAlpha(const host::Bitmap& bitmap, int scale, const std::string& path);
