#include "tools/dropped_font.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/commands.h"
#include "tools/common/tool_error.h"

namespace {

// Runs one command with these arguments, as if typed after its name.
int Run(int (*command)(int, char**), std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return command(static_cast<int>(arguments.size()), argv.data());
}

}  // namespace

bool IsDroppedFont(const std::string& argument) {
    if (argument.size() <= 4 || argument[0] == '-') return false;
    std::string extension = argument.substr(argument.size() - 4);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension == ".fnt";
}

int RunDroppedFont(const std::string& font) {
    const int status = Run(RunCheck, {font});
    if (status == kExitError) return status;  // check said why the font cannot be read
    // NAME.fnt's name with its extension replaced: beside the font, written as it was given.
    const std::string sheet = font.substr(0, font.size() - 4) + "-specimen.png";
    std::fflush(stdout);
    const int drawn = Run(RunSpecimen, {font, "-o", sheet});
    if (drawn != kExitOk) return kExitError;
    std::printf("The specimen sheet is %s\n", sheet.c_str());
    return status;
}
