/*
 * Splits a subcommand's arguments once, in the constructor, into named options and positional
 * texts; `Has` and `Value` then search the stored options. The parsing functions stand apart and
 * turn one text into a checked number. They take a name for the value from the caller, so that the
 * ToolError can say which one was wrong.
 */
#include "tools/common/command_line.h"

#include <algorithm>
#include <cctype>

#include "tools/common/tool_error.h"

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

CommandLine::CommandLine(int argc, char** argv, const std::vector<std::string>& valueOptions,
                         const std::vector<std::string>& switches) {
    bool optionsEnded = false;
    // Starts at 0, so the caller passes the arguments without the program's or subcommand's name.
    for (int i = 0; i < argc; ++i) {
        std::string argument = argv[i];
        // "-" alone, negative-looking texts after "--", and plain words are positional.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            positional_.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = argument;
        std::string value;
        bool hasValue = false;
        const size_t equals = argument.find('=');
        // Only names with two dashes are split at "="; "-s=3" is looked up whole.
        if (argument.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        // A switch given a value, such as "--json=1", does not match here and ends as an unknown
        // option unless it is listed among the value options too.
        if (Contains(switches, name) && !hasValue) {
            options_.emplace_back(name, "");
        } else if (Contains(valueOptions, name)) {
            if (!hasValue) {
                if (i + 1 >= argc) throw ToolError(name + " needs a value");
                // The next argument is taken whatever it looks like, so "--offset -3" gives "-3".
                value = argv[++i];
            }
            options_.emplace_back(name, value);
        } else {
            throw ToolError("unknown option " + name + " (see --help)");
        }
    }
}

bool CommandLine::Has(const std::string& option) const {
    for (const auto& entry : options_) {
        if (entry.first == option) return true;
    }
    return false;
}

std::string CommandLine::Value(const std::string& option, const std::string& fallback) const {
    std::string value = fallback;
    for (const auto& entry : options_) {
        // Goes on after a match, so "--size 16 --size 32" gives 32.
        if (entry.first == option) value = entry.second;
    }
    return value;
}

int32_t ParseInteger(const std::string& text, int32_t low, int32_t high, const std::string& what) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Catches an empty text as well as a sign with no digits after it.
    if (i == text.size()) throw ToolError(what + " must be a whole number, not \"" + text + "\"");
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            throw ToolError(what + " must be a whole number, not \"" + text + "\"");
        }
        // Once past 2^32 the value stops growing, so a long number cannot overflow: "99999999999"
        // stays at 9999999999, still outside every int32_t range. The remaining characters are
        // still checked to be digits.
        if (value <= int64_t{1} << 32) value = value * 10 + (text[i] - '0');  // stays far out
    }
    if (negative) value = -value;
    if (value < low || value > high) {
        throw ToolError(what + " must lie between " + std::to_string(low) + " and " +
                        std::to_string(high) + ", not " + text);
    }
    return static_cast<int32_t>(value);
}

uint32_t ParseColour(const std::string& text, const std::string& what) {
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    bool valid = digits.size() == 6;
    for (char c : digits) valid = valid && std::isxdigit(static_cast<unsigned char>(c));
    if (!valid) throw ToolError(what + " must be six hex digits RRGGBB, not \"" + text + "\"");
    // The check above leaves six hex digits, at most 0xFFFFFF, so the conversion cannot fail:
    // "#FF8000" gives 0xFF8000.
    return static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
}
