// The subcommands of letterwick. Each takes the arguments after its own name, returns the exit
// status, and throws ToolError for a one-line message with status 2.
#pragma once

int RunBake(int argc, char** argv);
int RunConvert(int argc, char** argv);
int RunCheck(int argc, char** argv);
int RunRender(int argc, char** argv);
int RunSpecimen(int argc, char** argv);
