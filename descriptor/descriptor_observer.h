// What the descriptor reader tells a watcher while it reads: each piece it cuts, each attribute,
// each table it makes and each entry line it stores or drops, in the order it does them. The
// `letterwick check` command explains a font from these instead of reading it a second time.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 1
#error "descriptor/ sits above the code that includes it"
#endif

#include <cstddef>
#include <cstdint>
#include <string_view>

// kNone is a piece of no kind, which the reader passes over.
enum class DescriptorLineKind : uint8_t {
    kNone,
    kInfo,
    kCommon,
    kPage,
    kChars,
    kChar,
    kKernings,
    kKerning
};

enum class DescriptorTable : uint8_t { kPages, kChars, kKernings };

enum class EntryFate : uint8_t {
    kStored,          // at a position within the table's count
    kAddedPastCount,  // past the count: the table and its count grew to hold it
    kDropped,         // no table yet (no count line before it), or no memory for it
};

struct ObservedAttribute {
    DescriptorLineKind kind;  // of the piece it stands in
    size_t keyStart;          // offsets in the piece: the key is [keyStart, equals)
    size_t equals;
    std::string_view key;
    // The value as the reader cuts it: up to the first blank outside double quotes or the
    // piece's text end, at most DESCRIPTOR_VALUE_MAX characters (descriptor_reader.h).
    // `valueCut` says the value went on past them.
    std::string_view value;
    bool valueCut;
    // The record's field the key names (a BMFont key, or "charsCount" and "kerningsCount" for
    // the count keys); null for a key the reader does not know on this kind of line.
    const char* field;
    // False when the key is known but nothing was stored: its line's entry was dropped.
    bool stored;
    // What the field holds afterwards: one number, the slots of a list (padding, spacing), or
    // none for a page file name.
    int32_t numbers[4];
    int numberCount;
};

// Every member has an empty default, so a watcher overrides only what it needs. Pointers and
// views point into the reader's buffers and are valid during the call only.
class DescriptorObserver {
  public:
    virtual ~DescriptorObserver() = default;

    // One piece as the reader cuts it, its LF included (see descriptor_reader.h). Pieces of one
    // long line share its number; lines count from 1. The piece may hold NUL and CR bytes; the
    // reader reads its text up to the first LF, CR or NUL.
    virtual void Piece(int /*lineNumber*/, std::string_view /*piece*/, DescriptorLineKind) {}

    // Each "=" of a piece of a known kind, in the order of the line.
    virtual void Attribute(const ObservedAttribute& /*attribute*/) {}

    // A count line made its table anew: `declared` is the count as the line left it (0 when it
    // gave none and no earlier count stood), `size` the count the table got.
    virtual void Table(DescriptorTable, int32_t /*declared*/, int32_t /*size*/) {}

    // An entry line met its table at `index`, the running position all three tables share.
    virtual void Entry(DescriptorTable, int32_t /*index*/, EntryFate) {}
};
