// Reader of BMFont descriptors in each of their three forms, told apart by their first bytes
// (descriptor_form.h). The XML and binary forms fill the same record as their text twins
// (see record_fill.h); what follows here is about the text form, which has always been read.
//
// The text form is read leniently and in a single pass: lines and keys of no known kind are
// passed over, a value that is no number reads as 0, and the only failures are a source that
// cannot be opened and memory running out. The reader cuts its input into pieces exactly as fgets
// into the plug-in's old buffer cut a file, so a line longer than DESCRIPTOR_PIECE_MAX bytes is
// read as several lines.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 1
#error "descriptor/ sits above the code that includes it"
#endif

#include <cstddef>
#include <cstdint>

#include "descriptor/descriptor_observer.h"
#include "descriptor/font_descriptor.h"

// The reader's bounds, which the tools quote when they explain a font: a piece, the most fgets
// into the plug-in's old 1028-byte buffer took in one call, and a value, the most of one that
// is kept (its buffer holds one byte more, for the terminator).
constexpr size_t DESCRIPTOR_PIECE_MAX = 1027;
constexpr size_t DESCRIPTOR_VALUE_MAX = 511;

// Why a descriptor that could be opened gave no record, as one line for the game maker
// ("not well-formed XML at line 12 (...)"); empty when nothing was said.
struct DescriptorFailure {
    char reason[192];
};

// An XML or binary descriptor is read whole into memory (the text form streams): one larger than
// this is refused. The largest fonts made hold a few megabytes.
constexpr int64_t kWholeDescriptorMaxBytes = int64_t{64} << 20;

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
    // file's size does, so it must not claim more than the source can give: a larger claim
    // lets tables be made as large as that many bytes could fill. A smaller one only lowers
    // the bounds, never below what is already buffered.
    int64_t size;
};

// Reads the descriptor file at path (used unchanged). Returns a new record that the caller
// releases with free_font_descriptor, or null when the file cannot be opened (a folder counts
// as such) or memory runs out. A text file that opens always yields a record, whatever it
// holds; an XML or binary one yields none when it is broken (not well-formed, blocks that do
// not add up, cut short, larger than kWholeDescriptorMaxBytes, or more than its memory
// allows), and then `failure` (may be null) says why. Memory held while an XML or binary
// descriptor is read stays within 4 times its size and 64 KiB, plus the record.
FontDescriptor* load_font_descriptor(const char* path,
                                     DescriptorFailure* failure = nullptr) noexcept;

// Reads a descriptor from the source, exactly as load_font_descriptor reads a file of the same
// bytes and size: the same pieces, the same bounds, the same record. Returns a new record, or
// null when the source or its read is null, memory runs out or the descriptor is broken.
FontDescriptor* read_font_descriptor(const DescriptorSource* source,
                                     DescriptorFailure* failure = nullptr) noexcept;

// The same, telling `observer` what the reader does as it goes (it may be null). Of the XML
// and binary forms every element is told as a piece (empty, on the element's line; the binary
// form's on line 1) with its attributes, those of elements of no kind included (kNone).
FontDescriptor* read_font_descriptor_observed(const DescriptorSource* source,
                                              DescriptorObserver* observer,
                                              DescriptorFailure* failure = nullptr) noexcept;

// A read fed one line at a time, for readers that cut the lines themselves: begin with the
// whole input's size (0 when not known), then give each line with the number of bytes that are
// still to come after it, and finish to take the record (null when memory ran out). A line is
// NUL-terminated and may carry its line end; nothing past the first LF, CR or NUL is read.
// Finishing releases the read; a read that is not finished may be released with
// release_descriptor_parse, which accepts null.
struct DescriptorParse;
DescriptorParse* begin_descriptor_parse(int64_t bytesTotal) noexcept;
void parse_descriptor_line(DescriptorParse* parse, const char* line, int64_t bytesLeft) noexcept;
FontDescriptor* finish_descriptor_parse(DescriptorParse* parse) noexcept;
void release_descriptor_parse(DescriptorParse* parse) noexcept;

// True when the attribute key [keyStart, equals) is exactly `name`; then copies the value
// (equals + 1, valueEnd) into valueBuffer (DESCRIPTOR_VALUE_MAX + 1 bytes), cut to
// DESCRIPTOR_VALUE_MAX characters and terminated.
// On no match the buffer is left alone.
bool match_attribute(const char* name, const char* line, const char* keyStart, const char* equals,
                     const char* valueEnd, char* valueBuffer) noexcept;

// Releases the record and everything it owns. Null is accepted and does nothing.
void free_font_descriptor(FontDescriptor* descriptor) noexcept;

// The reader's own tables, for tools that explain what it did: the word that begins a line of
// `kind` ("chars"; "" for kNone), the kind it gives a text, and the keys it reads on a line of
// that kind (descriptor_key gives null past the last).
const char* descriptor_line_word(DescriptorLineKind kind) noexcept;
DescriptorLineKind descriptor_line_kind(const char* text) noexcept;
const char* descriptor_key(DescriptorLineKind kind, size_t index) noexcept;
