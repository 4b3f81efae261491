// Writing what the plug-in drew into a stand-in bitmap as a picture.
#pragma once

#include <string>

#include "host/bitmap.h"

// The bitmap as an RGB PNG, each pixel shown as the colour it holds at the bitmap's depth and
// enlarged to scale × scale pixels. Throws ToolError when the file cannot be written.
void WriteBitmapPng(const host::Bitmap& bitmap, int scale, const std::string& path);
