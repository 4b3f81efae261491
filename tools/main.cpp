// letterwick: bake, convert, check and render BMFont fonts as the AGSLetterwick plug-in sees them.
// The commands and their dispatch; the program's entry is entry.cpp.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "tools/common/commands.h"
#include "tools/common/tool_error.h"
#include "tools/dropped_font.h"
#include "tools/letterwick.h"

namespace {

// Printed as it stands with fputs, so a percent sign here would need no doubling.
const char kHelp[] =
    "usage: letterwick COMMAND [options]\n"
    "\n"
    "  render FONT.fnt TEXT -o OUT.png   draw TEXT through the plug-in into a PNG\n"
    "  check FONT.fnt [--json]           explain what the plug-in will do with a font\n"
    "  bake FONT.ttf --size PX -o OUT.fnt  make a BMFont font from a TrueType font\n"
    "  convert IN -o OUT.fnt             rewrite any BMFont (text, XML, binary) in the text\n"
    "                                    form the plug-in reads as meant\n"
    "  specimen FONT.fnt -o SHEET.png    a picture of every glyph, its metrics and kerning\n"
    "\n"
    "letterwick COMMAND --help tells more about each command.\n"
    "letterwick FONT.fnt (or a font dropped onto the program) writes FONT-specimen.png beside\n"
    "the font and prints what check finds in it.\n";

}  // namespace

// Each path ends in an exit status: the command's own, kExitOk for help, or kExitError after a
// message on stderr.
int RunLetterwick(int argc, char** argv) {
    // This has to come before argv[1] is read as a command.
    if (argc < 2) {
        std::fputs("letterwick: no command given (see letterwick --help)\n", stderr);
        return kExitError;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    const char* command = argv[1];
    try {
        // Only a lone argument can be a dropped font: `check FONT.fnt` has argc 3 and goes on to
        // the names below, and so does FONT.fnt followed by an option, which ends as an unknown
        // command.
        if (argc == 2 && IsDroppedFont(command)) return RunDroppedFont(command);
        // A command sees just what follows its name. For `letterwick check a.fnt --json` argc is
        // 4, and RunCheck gets 2 arguments starting at a.fnt.
        if (std::strcmp(command, "bake") == 0) return RunBake(argc - 2, argv + 2);
        if (std::strcmp(command, "convert") == 0) return RunConvert(argc - 2, argv + 2);
        if (std::strcmp(command, "check") == 0) return RunCheck(argc - 2, argv + 2);
        if (std::strcmp(command, "render") == 0) return RunRender(argc - 2, argv + 2);
        if (std::strcmp(command, "specimen") == 0) return RunSpecimen(argc - 2, argv + 2);
        std::fprintf(stderr, "letterwick: unknown command \"%s\" (see letterwick --help)\n",
                     command);
    } catch (const ToolError& error) {
        std::fprintf(stderr, "letterwick %s: %s\n", command, error.what());
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it and print
        // the library's own wording.
        std::fprintf(stderr, "letterwick %s: out of memory\n", command);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "letterwick %s: %s\n", command, error.what());
    }
    // Reached by an unknown command and after each caught exception.
    return kExitError;
}
