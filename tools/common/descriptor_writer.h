// The one writer of BMFont text descriptors: the form the plug-in reads as meant. Keys come in
// BMFont's own order, strings are quoted, every count equals the lines that follow it, and
// every table is written, even an empty one.
#pragma once

#include <filesystem>
#include <string>

#include "tools/common/bmfont.h"

// The descriptor's text. A face or charset loses what the reader would misread: a double
// quote becomes ', a control character a blank, and it is cut to 200 bytes so that the info
// line stays one line for the reader. Page names are written as given: the caller makes sure
// they are plain (see IsPlainPageName).
std::string FormatDescriptor(const BmFont& font);

// Writes FormatDescriptor's text to path; throws ToolError when it cannot.
void WriteDescriptor(const std::filesystem::path& path, const BmFont& font);

// True when the plug-in's reader takes the name back whole from between double quotes: no
// double quote, no "=" (which would start an attribute of its own), no control character, and
// short enough for the reader's values (DESCRIPTOR_VALUE_MAX).
bool IsPlainPageName(const std::string& name);
