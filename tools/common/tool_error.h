// The one way a subcommand gives up: a one-line message for the user, exit status 2.
#pragma once

#include <stdexcept>
#include <string>

struct ToolError : std::runtime_error {
    explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

// Exit statuses shared by every subcommand.
constexpr int kExitOk = 0;
// The font draws otherwise than meant: check found so, or convert wrote a font that the
// plug-in reads back otherwise than what was read.
constexpr int kExitFindings = 1;
constexpr int kExitError = 2;
