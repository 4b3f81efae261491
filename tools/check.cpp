/*
 * Ends `RunCheck` with a ToolError, whatever arguments it is given.
 */
#include "tools/commands.h"
#include "tools/tool_error.h"
int RunCheck(int, char**) { throw ToolError("not yet"); }
