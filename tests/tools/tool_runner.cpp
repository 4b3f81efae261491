#include "tool_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tools_testing {

namespace {

// One shell word: the text between single quotes, each quote of its own closed and reopened.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ToolRun RunTool(const std::vector<std::string>& arguments) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string stem = "letterwick-run-" + std::to_string(::getpid());
    const std::string outPath = (folder / (stem + ".out")).string();
    const std::string errPath = (folder / (stem + ".err")).string();

    // LETTERWICK_TOOL names another program to run in its place with the same arguments: the
    // shipping checks run these tests against letterwick.exe through a wrapper that starts it
    // under Wine.
    const char* replacement = std::getenv("LETTERWICK_TOOL");
    const std::string tool = replacement != nullptr && replacement[0] != '\0'
                                 ? std::string(replacement)
                                 : std::string(LETTERWICK_TOOL_PATH);
    std::string command = Quoted(tool);
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    command += " >" + Quoted(outPath) + " 2>" + Quoted(errPath);

    ToolRun run;
    const int raw = std::system(command.c_str());
    if (raw != -1 && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}

}  // namespace tools_testing
