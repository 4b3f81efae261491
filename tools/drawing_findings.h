// What `letterwick check` finds in a font that changes drawing, for commands that show it
// beside what the plug-in draws.
#pragma once

#include <string>
#include <vector>

#include "font/loaded_font.h"
#include "tools/findings.h"

// check's findings of severity "changes drawing" for the descriptor at path, which `font` was
// loaded from, in the order check prints them. Throws ToolError when the file cannot be read.
std::vector<Finding> DrawingFindings(const std::string& path, const LoadedFont& font);

// "line 12 (and 3 more lines): message", or the message alone for a finding about the whole
// font.
std::string FindingLine(const Finding& finding);
