// What every command's command line shares: --help made from its declared options, and usage
// errors as one line with status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch.h"
#include "tool_runner.h"

namespace {

// One row of the table that both tests loop over, so a command added there gets its help and its
// usage errors checked alike.
struct CommandCase {
    // Order matters: the usage test passes the first option last on the line with nothing after
    // it, which is a missing value only if that option needs one.
    const char* command;
    std::vector<std::string> options;  // each named in its help; the first takes a value
};

const CommandCase kCommands[] = {
    {"render",
     {"--output", "--depth", "--colour", "--color", "--background", "--smooth", "--page-colours",
      "--ansi", "--margin", "--scale", "--debugger", "--data", "--install", "--plugin"}},
    {"check", {"--data", "--install", "--json", "--tables"}},
    {"bake",
     {"--size", "--output", "--chars", "--chars-file", "--page-size", "--padding", "--mono"}},
    {"convert", {"--output", "--from-distance-field", "--distance-range"}},
    {"specimen", {"--output", "--scale", "--plugin"}},
};

TEST(CommandLine, HelpNamesEveryOption) {
    for (const CommandCase& c : kCommands) {
        for (const char* help : {"--help", "-h"}) {
            const tools_testing::ToolRun run = tools_testing::RunTool({c.command, help});
            EXPECT_EQ(run.status, 0) << c.command;
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test; the space after the command stops a longer name from passing.
            EXPECT_EQ(run.out.rfind(std::string("usage: letterwick ") + c.command + " ", 0), 0u)
                << run.out;
            for (const std::string& option : c.options) {
                EXPECT_NE(run.out.find(option), std::string::npos) << c.command << " " << option;
            }
        }
    }
}

TEST(CommandLine, UsageErrorsAreOneLine) {
    testing_support::ScratchDir scratch;
    for (const CommandCase& c : kCommands) {
        const std::string prefix = std::string("letterwick ") + c.command + ": ";
        // No font named here is written first, so each expected message has to come from the
        // arguments, not from reading a file. The last two rows give too few and too many
        // operands.
        const struct {
            std::vector<std::string> arguments;
            std::string says;
        } calls[] = {
            {{c.command, "font.fnt", "--nope"}, "unknown option --nope (see --help)"},
            {{c.command, "--nope=3", "font.fnt"}, "unknown option --nope (see --help)"},
            {{c.command, "font.fnt", c.options.front()}, c.options.front()},  // no value
            {{c.command}, "takes"},
            {{c.command, "a.fnt", "b.fnt", "c.fnt"}, "takes"},
        };
        for (const auto& call : calls) {
            const tools_testing::ToolRun run = tools_testing::RunTool(call.arguments);
            EXPECT_EQ(run.status, 2) << c.command << " " << call.says;
            EXPECT_EQ(run.err.rfind(prefix, 0), 0u) << run.err;
            EXPECT_NE(run.err.find(call.says), std::string::npos) << run.err;
            // The first newline must also be the last character: "ab\n" has size 3 and its newline
            // at 2. Empty output would pass here, since npos equals 0 - 1 in size_t, but the
            // prefix check above fails on it.
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        }
    }
}

}  // namespace
