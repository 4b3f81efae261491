#include "tools/common/command_options.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "tools/common/tool_error.h"

namespace {

// The help's layout: names in a column of this width, explanations wrapped to kHelpWidth.
constexpr size_t kNameColumn = 27;
constexpr size_t kHelpWidth = 92;

// The explanation of one argument in lines that fit beside the names' column; a line break of
// its own is kept.
std::string Wrap(const std::string& text, size_t width) {
    std::string wrapped;
    size_t lineLength = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            wrapped += '\n';
            lineLength = 0;
            ++i;
            continue;
        }
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        const std::string word = text.substr(i, end - i);
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            wrapped += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped += ' ';
            ++lineLength;
        }
        wrapped += word;
        lineLength += word.size();
        i = end;
    }
    return wrapped;
}

class HelpLayout : public CLI::Formatter {
  public:
    explicit HelpLayout(std::string usage) : usage_(std::move(usage)) {
        column_width(kNameColumn);
        label("Positionals", "Arguments");
    }

    std::string make_help(const CLI::App* app, std::string,
                          CLI::AppFormatMode mode) const override {
        std::string help = "usage: letterwick " + usage_ + "\n\n" + app->get_description();
        help += make_positionals(app) + make_groups(app, mode);
        if (!app->get_footer().empty()) help += "\n" + app->get_footer();
        return help;
    }

    std::string make_option_desc(const CLI::Option* option) const override {
        return Wrap(option->get_description(), kHelpWidth - kNameColumn);
    }

  private:
    std::string usage_;
};

}  // namespace

CommandOptions::CommandOptions(const std::string& usage, const std::string& about,
                               const std::string& wrongCount)
    : app_(about), wrongCount_(wrongCount) {
    app_.formatter(std::make_shared<HelpLayout>(usage));
    app_.set_help_flag("-h,--help", "print this help");
    app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Unknown options and extra arguments are left over instead of refused, so that Parse can
    // say which it was in the tool's own words.
    app_.allow_extras(true);
    // Options are written --name on every system: on Windows CLI11 would also take /name, and
    // so read a file name such as /fonts/title.fnt as an option.
    app_.allow_windows_style_options(false);
}

void CommandOptions::Positional(const std::string& name, std::string* value,
                                const std::string& help) {
    app_.add_option(name, *value, help)->type_name("");
    ++positionals_;
}

void CommandOptions::Value(const std::string& names, const std::string& shape, std::string* value,
                           const std::string& help) {
    app_.add_option(names, *value, help)->type_name(shape);
}

void CommandOptions::Switch(const std::string& names, bool* value, const std::string& help) {
    app_.add_flag(names, *value, help);
}

void CommandOptions::Footer(const std::string& text) { app_.footer(text); }

bool CommandOptions::Parse(int argc, char** argv) {
    // CLI11 takes the arguments last first.
    std::vector<std::string> arguments(argv, argv + argc);
    std::reverse(arguments.begin(), arguments.end());
    try {
        app_.parse(arguments);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app_.help().c_str(), stdout);
        return false;
    } catch (const CLI::ParseError& error) {
        throw ToolError(error.what());
    }
    // What is left over: after "--" only positional arguments, before it options too.
    bool optionsEnded = false;
    bool extraPositional = false;
    for (const std::string& argument : app_.remaining()) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            throw ToolError("unknown option " + argument.substr(0, argument.find('=')) +
                            " (see --help)");
        } else {
            extraPositional = true;
        }
    }
    size_t given = 0;
    for (const CLI::Option* option : app_.get_options()) {
        given += option->get_positional() && option->count() > 0;
    }
    if (extraPositional || given != positionals_) throw ToolError(wrongCount_ + " (see --help)");
    return true;
}

bool CommandOptions::Given(const std::string& name) const { return app_.count(name) > 0; }
