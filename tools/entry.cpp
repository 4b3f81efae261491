// The program's entry. On Windows the arguments are read from the wide command line, so that
// file names with any letters arrive whole, and handed on as UTF-8, which the console is told
// to show; a program started from Explorer (a font dropped onto it, or a double click) has a
// console window of its own, which would close before its output could be read, so it waits
// for Enter first.
#include "tools/letterwick.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#define NOGDI
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.resize(static_cast<size_t>(length - 1));
    return text;
}

// Explorer gives a program started from it a console of its own: it is then the console's only
// process. From a terminal the terminal's shell is there too.
bool OwnsItsConsole() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace

int wmain(int argc, wchar_t** wideArgv) {
    // The console's code page outlives the program: the terminal gets its own back at the end.
    const UINT consoleCodePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    const bool ownConsole = OwnsItsConsole();
    int status = 2;
    try {
        std::vector<std::string> arguments;
        for (int i = 0; i < argc; ++i) arguments.push_back(Utf8(wideArgv[i]));
        // A double click in Explorer gives no argument: the help says what the program does,
        // where a terminal's user is told of the missing command.
        if (ownConsole && arguments.size() == 1) arguments.push_back("--help");
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        status = RunLetterwick(static_cast<int>(arguments.size()), argv.data());
    } catch (...) {
        std::fputs("letterwick: out of memory\n", stderr);
    }
    if (ownConsole) {
        std::fputs("\nPress Enter to close this window.", stdout);
        std::fflush(stdout);
        std::getchar();
    }
    if (consoleCodePage != 0) SetConsoleOutputCP(consoleCodePage);
    return status;
}

#else

int main(int argc, char** argv) { return RunLetterwick(argc, argv); }

#endif
