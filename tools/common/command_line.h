// Reading a subcommand's arguments: options with values, switches and positional arguments,
// and strict conversions of their values. Every failure is a ToolError naming the option.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CommandLine {
  public:
    // `valueOptions` take the next argument as their value ("--size 32" or "--size=32");
    // `switches` take none. Anything else that begins with "-" is an unknown option.
    CommandLine(int argc, char** argv, const std::vector<std::string>& valueOptions,
                const std::vector<std::string>& switches);

    bool Has(const std::string& option) const;
    // The option's value, or `fallback` when it was not given.
    std::string Value(const std::string& option, const std::string& fallback = "") const;
    const std::vector<std::string>& Positional() const { return positional_; }

  private:
    std::vector<std::pair<std::string, std::string>> options_;  // last one given wins
    std::vector<std::string> positional_;
};

// A whole decimal integer within [low, high]; `what` names it in the message.
int32_t ParseInteger(const std::string& text, int32_t low, int32_t high, const std::string& what);

// Six hexadecimal digits, an optional leading "#" allowed, as 0xRRGGBB.
uint32_t ParseColour(const std::string& text, const std::string& what);
