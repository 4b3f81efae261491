// A font read as `letterwick check` reads it, for check itself and for the commands that show
// its findings beside what the plug-in draws: one place decides what check finds.
#pragma once

#include <memory>
#include <string>

#include "font/loaded_font.h"
#include "tools/descriptor_lines.h"
#include "tools/findings.h"

struct CheckedFont {
    LoadedFont font;        // loaded by the plug-in's own loader, from the current folder
    DescriptorLines lines;  // which line filled which table entry
    Findings findings;
};

// Throws ToolError when the file cannot be read or the plug-in cannot read it.
std::unique_ptr<CheckedFont> CheckFont(const std::string& path);

// "line 12 (and 3 more lines): message", or the message alone for a finding about the whole
// font: a finding on one line of a picture, where check's own lines name the file.
std::string FindingLine(const Finding& finding);
