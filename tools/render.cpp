#include "tools/commands.h"
#include "tools/tool_error.h"
int RunRender(int, char**) { throw ToolError("not yet"); }
