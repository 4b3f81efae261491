// A font dropped onto the program: in a file manager, dropping a file onto a program runs it
// with that file as its one argument. letterwick then does what a game maker dropping a font
// wants to know: it writes the specimen sheet beside the font and prints check's findings.
#pragma once

#include <string>

// Whether the one argument names a font descriptor (FONT.fnt, any letter case) rather than a
// command.
bool IsDroppedFont(const std::string& argument);

// Prints check's findings for the font, then writes NAME-specimen.png beside NAME.fnt. Answers
// check's exit status, or 2 when the sheet cannot be written. Throws ToolError as the commands
// do.
int RunDroppedFont(const std::string& font);
