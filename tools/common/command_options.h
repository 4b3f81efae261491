// A command's arguments, declared once with CLI11: the same declarations parse the command line
// and make the command's --help (the usage line, what the command does, each argument and
// option with its explanation, then the footer).
#pragma once

#include <CLI/CLI.hpp>
#include <string>

class CommandOptions {
  public:
    // `usage` follows "usage: letterwick " on the help's first line; `about` is the paragraph
    // beneath it. `wrongCount` is the message for too few or too many positional arguments,
    // such as "check takes one font file".
    CommandOptions(const std::string& usage, const std::string& about,
                   const std::string& wrongCount);

    // A positional argument, filled in the order declared; every one is needed.
    void Positional(const std::string& name, std::string* value, const std::string& help);
    // An option with a value ("--size 32" or "--size=32"); `names` such as "-o,--output",
    // `shape` the value's name in the help. When given more than once the last one counts.
    void Value(const std::string& names, const std::string& shape, std::string* value,
               const std::string& help);
    void Switch(const std::string& names, bool* value, const std::string& help);
    // Paragraphs printed after the options, such as the exit statuses.
    void Footer(const std::string& text);

    // Parses the arguments after the command's name. False when --help was asked for: the help
    // is printed on stdout and the command has nothing more to do. Throws ToolError for an
    // unknown option, an option without its value, or a wrong count of positional arguments.
    bool Parse(int argc, char** argv);

    // Whether the option (by any of its names) was given.
    bool Given(const std::string& name) const;

  private:
    CLI::App app_;
    std::string wrongCount_;
    size_t positionals_ = 0;
};
