// Reader of BMFont descriptors in their text form.
//
// Lenient and single-pass: lines and keys of no known kind are passed over, a value that is no
// number reads as 0, and the only failure is a file that cannot be opened.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 1
#error "descriptor/ sits above the code that includes it"
#endif

#include <cstddef>
#include <cstdint>

#include "descriptor/font_descriptor.h"

// Where a descriptor's bytes come from when they are not read from a path: a stream the host
// opened, a buffer in memory. A file is read through one of these too, so every source is cut
// into the same lines with the same bounds as a file.
struct DescriptorSource {
    void* context;  // handed to read; the source's own
    // Copies up to `length` bytes into buffer and answers how many it copied. An answer short
    // of `length` ends the source, as fread's does: read is not called again. When the source
    // ended in a read error, *failed is set to true. An answer larger than `length` counts as
    // a read error that gave nothing.
    size_t (*read)(void* context, char* buffer, size_t length, bool* failed);
    // The bytes the source holds, or 0 when that is not known. It bounds the tables as a
    // file's size does, so it must not claim more than the source can give.
    int64_t size;
};

// Reads the descriptor file at path (used unchanged). Returns a new record that the caller
// releases with free_font_descriptor, or null when the file cannot be opened (a folder counts
// as such) or memory runs out. A file that opens always yields a record, whatever it holds.
FontDescriptor* load_font_descriptor(const char* path) noexcept;

// Reads a descriptor from the source, exactly as load_font_descriptor reads a file of the same
// bytes and size. Returns a new record, or null when the source or its read is null or memory
// runs out.
FontDescriptor* read_font_descriptor(const DescriptorSource* source) noexcept;

// Stores what one line gives into the record. The line is NUL-terminated and may carry its
// line end; nothing past the first LF, CR or NUL is read. A record filled by hand starts
// cleared, and its bytesLeft says how many bytes are still to come: a count line's table is
// never larger than that many bytes of entry lines could fill. Its bytesTotal, when set, is the
// whole file's size, which bounds the tables together as load_font_descriptor does. Memory
// running out is noted in the record's outOfMemory.
void parse_descriptor_line(FontDescriptor* descriptor, const char* line) noexcept;

// True when the attribute key [keyStart, equals) is exactly `name`; then copies the value
// (equals + 1, valueEnd) into valueBuffer (512 bytes), cut to 511 characters and terminated.
// On no match the buffer is left alone.
bool match_attribute(const char* name, const char* line, const char* keyStart, const char* equals,
                     const char* valueEnd, char* valueBuffer) noexcept;

// Releases the record and everything it owns. Null is accepted and does nothing.
void free_font_descriptor(FontDescriptor* descriptor) noexcept;
