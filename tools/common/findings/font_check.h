// A font read as `letterwick check` reads it, for check itself and for the commands that show
// its findings beside what the plug-in draws: one place decides what check finds.
#pragma once

#include <memory>
#include <string>

#include "font/loaded_font.h"
#include "tools/common/findings/descriptor_lines.h"
#include "tools/common/findings/findings.h"
#include "tools/common/font_reader.h"
#include "tools/common/game_folders.h"

struct CheckedFont {
    LoadedFont font;         // loaded by the plug-in's own loader, from the current folder
    std::string descriptor;  // the file it was read from
    DescriptorLines lines;   // which line filled which table entry
    Findings findings;
    // The descriptor's form. Of the XML and binary forms check reports what applies to any
    // form: what it finds in the loaded font, none of the text form's line by line findings.
    FontForm form = FontForm::kText;
};

// Reads the font SetBMFont(path) would read: where the plug-in looks for the name, and, when
// game folders are given, as an engine that opens game paths (3.6.1 and up) would find them
// there; without them, local files only, as an older engine. Each finding that
// `letterwick convert` mends names the call that does (Finding::mend). Throws ToolError
// when no file is there, it cannot be read, or the plug-in cannot read it.
std::unique_ptr<CheckedFont> CheckFont(const std::string& path,
                                       const GameFolders& folders = GameFolders());

// "line 12 (and 3 more lines): message", or the message alone for a finding about the whole
// font: a finding on one line of a picture, where check's own lines name the file.
std::string FindingLine(const Finding& finding);
