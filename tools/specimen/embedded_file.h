// Files built into the letterwick executable (see embed_files.cmake), so that the command
// needs nothing installed beside it.
#pragma once

#include <cstddef>

struct EmbeddedFile {
    const char* name;  // the file's name, without folders; null ends a list
    const unsigned char* bytes;
    size_t size;
};

// The label font: DejaVu Sans Mono at 12 px, one bit a pixel, printable ASCII (label_font/).
extern const EmbeddedFile kLabelFontFiles[];
