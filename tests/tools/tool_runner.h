// Runs the built letterwick command and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace tools_testing {

struct ToolRun {
    int status = -1;  // the exit status; -1 when the command did not exit normally
    std::string out;
    std::string err;
};

// letterwick with these arguments, run in the current folder: the one built beside the tests,
// or the program that the environment variable LETTERWICK_TOOL names.
ToolRun RunTool(const std::vector<std::string>& arguments);

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace tools_testing
