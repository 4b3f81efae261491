/* Opening a font's files by the names the game gives. Names are read as UTF-8 when they are
   valid UTF-8, as the engine's Unicode games pass them, and otherwise as the system reads
   them: on Windows a name with a letter outside ASCII then reaches the file system through
   the wide call, which takes any letter, where fopen would read the bytes in the system's code
   page; a name in a non-Unicode game's own code page, which is not UTF-8 (or names no file
   read as UTF-8), is opened as before.
   Elsewhere names are bytes and fopen takes them as they are. C-callable: the page decoder is
   C. */
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 1
#error "descriptor/ sits above the code that includes it"
#endif

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* fopen for a font's file name; null when it cannot be opened. Never throws. */
FILE* open_named_file(const char* name, const char* mode);

#ifdef __cplusplus
}
#endif
