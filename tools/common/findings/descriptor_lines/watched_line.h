// What the line watcher keeps of the descriptor as the reader reads it, as its rules see it: the
// line being read, its attributes, and the page, char and kerning tables the lines fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "descriptor/descriptor_observer.h"
#include "descriptor/descriptor_reader.h"
#include "tools/common/findings/descriptor_lines.h"

using Kind = DescriptorLineKind;

constexpr Kind kKinds[] = {Kind::kInfo, Kind::kCommon,   Kind::kPage,   Kind::kChars,
                           Kind::kChar, Kind::kKernings, Kind::kKerning};

// One attribute as the reader saw it, in the tool's terms.
struct SeenAttribute {
    size_t keyStart;
    size_t equals;
    std::string key;
    std::string value;
    bool valueCut;
    const char* field;
    bool stored;
    int32_t number;  // the first number stored
};

// The piece of the descriptor being read, which is a line unless the line is too long.
struct WatchedLine {
    int number = 0;
    Kind kind = Kind::kNone;
    std::string text;                       // up to the first LF, CR or NUL, as the reader sees it
    std::vector<SeenAttribute> attributes;  // those read so far on it

    std::string Name() const { return std::string(descriptor_line_word(kind)) + " line"; }
};

struct LineTable {
    DescriptorTable which;
    Kind countKind;
    const char* entryWord;  // "page", "char", "kerning"
    const char* countKey;   // "pages", "count"
    const char* entries;    // what the entries are called in a message
    LineTable(DescriptorTable table, Kind count, const char* entry, const char* key,
              const char* entryNames)
        : which(table), countKind(count), entryWord(entry), countKey(key), entries(entryNames) {}

    bool exists = false;
    int countLine = 0;
    bool countGiven = false;  // the count line wrote the count key
    int32_t declared = 0;     // the count the line left, before the table was made
    int32_t size = 0;         // the count the table got
    std::vector<LineEntry> slots;
    int linesStored = 0;

    std::string CountLineName() const { return descriptor_line_word(countKind); }
    // "glyph", "kerning pair", "page".
    std::string EntryName() const;
};

// The keys the reader reads on a line of `kind`, from its own table.
std::vector<std::string> KeysOf(Kind kind);

// Of the keys the plug-in reads, those that change what it draws; the others it only stores.
std::vector<std::string> DrawingKeys(Kind kind);

bool Contains(const std::vector<std::string>& names, const std::string& name);
std::string Lower(std::string text);

// "1 glyph", "3 glyphs".
std::string Counted(int64_t count, const std::string& one, const std::string& many);
