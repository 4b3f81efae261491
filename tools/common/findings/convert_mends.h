// Which of check's findings `letterwick convert` mends: those after which convert writes a font
// in which the finding is gone and that reads as the author meant. Check names the call on each.
#pragma once

#include "tools/common/findings/findings.h"
#include "tools/common/font_reader.h"

// Sets `mend` on every finding that convert mends in this font. `source` is the font as
// convert reads it, its pages found and decoded; null when convert cannot read it, and then it
// mends nothing.
void NameConvertMends(const SourceFont* source, Findings& findings);
