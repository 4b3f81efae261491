// The BMFont text descriptor reader.
//
// In this file, top to bottom:
//   lines     the file read in blocks and cut into lines exactly as fgets into a 1028-byte
//             buffer cuts them
//   values    numbers, comma lists and page file names
//   kinds     the seven kinds of line, each with its known keys and where their values go
//   tables    made anew at count lines, grown by entry lines that come past their end
//   a file as a source, and the five functions
#include "descriptor/descriptor_reader.h"

#if !defined(_WIN32)
#include <dirent.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// fgets into a 1028-byte buffer takes at most this many bytes per line; a longer line comes
// in pieces that are each read as a line of their own.
constexpr size_t kLineMax = 1027;
constexpr size_t kBlockSize = 64 * 1024;
// The value buffer holds 512 bytes: values are cut to their first 511 characters.
constexpr size_t kValueBuffer = 512;
constexpr ptrdiff_t kValueMax = kValueBuffer - 1;

struct LineReader {
    const DescriptorSource* source;
    char* block;   // kBlockSize + 1 bytes: the extra one terminates a line that ends the block
    size_t start;  // unread bytes are block[start, fill)
    size_t fill;
    bool ended;   // nothing more will come from the file
    bool failed;  // it ended in a read error
};

void Refill(LineReader* reader) {
    const size_t unread = reader->fill - reader->start;
    memmove(reader->block, reader->block + reader->start, unread);
    reader->start = 0;
    reader->fill = unread;
    const size_t wanted = kBlockSize - unread;
    bool failed = false;
    size_t got =
        reader->source->read(reader->source->context, reader->block + unread, wanted, &failed);
    // A source that answers more than it was asked for has broken down: none of it is taken.
    if (got > wanted) {
        got = 0;
        failed = true;
    }
    reader->fill += got;
    if (got < wanted) {
        reader->ended = true;
        reader->failed = failed;
    }
}

// Length of the next line, 0 when there is none. The line runs up to and including the next LF,
// at most kLineMax bytes; the last bytes of the file make a line even without an LF. NUL bytes
// are part of the line. A line that a read error cuts short is not handed out: fgets fails there.
size_t NextLine(LineReader* reader) {
    if (reader->fill - reader->start < kLineMax && !reader->ended) Refill(reader);
    const size_t available = reader->fill - reader->start;
    if (available == 0) return 0;
    const char* begin = reader->block + reader->start;
    const size_t window = std::min(available, kLineMax);
    const void* lineFeed = memchr(begin, '\n', window);
    if (lineFeed != nullptr) return size_t(static_cast<const char*>(lineFeed) - begin) + 1;
    if (window < kLineMax && reader->failed) return 0;
    return window;
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r' || c == '\0'; }

// Decimal, as the C library reads it (white space, a sign, digits up to the first other
// character), but saturating at the 32-bit limits instead of overflowing.
//
// InPlace reads a value where it stands on its line, without cutting it out first: it then
// also ends at a blank, at the line end or after kValueMax characters, as the cut-out value
// would. (White space, sign and digits hold no double quote, so among them any blank ends it.)
template <bool InPlace>
int32_t ParseDecimal(const char* text) {
    ptrdiff_t i = 0;
    auto more = [text, &i] {
        return !InPlace || (i < kValueMax && text[i] != ' ' && !IsLineEnd(text[i]));
    };
    while (more() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (more() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t magnitude = 0;
    for (; more() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (magnitude <= INT32_MAX) magnitude = magnitude * 10 + (text[i] - '0');
    }
    if (negative) return magnitude > -int64_t{INT32_MIN} ? INT32_MIN : int32_t(-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : int32_t(magnitude);
}

int32_t ParseNumber(const char* text) { return ParseDecimal<false>(text); }
int32_t ParseNumberValue(const char* value) { return ParseDecimal<true>(value); }

// Comma-separated numbers into the slots from the first; empty pieces are skipped and pieces
// beyond the slots dropped.
void ParseList(const char* text, int32_t* slots, int slotCount) {
    int filled = 0;
    while (*text != '\0' && filled < slotCount) {
        if (*text == ',') {
            ++text;
            continue;
        }
        slots[filled++] = ParseNumber(text);
        while (*text != '\0' && *text != ',') ++text;
    }
}

// The value text replaces the entry's file name; a null name means no "file" was given, which
// must stay distinguishable from an empty one.
void StoreFileName(FontDescriptor* descriptor, PageEntry* page, const char* value) {
    free(page->file);
    const size_t length = strlen(value);
    page->file = static_cast<char*>(malloc(length + 1));
    if (page->file == nullptr) {
        descriptor->outOfMemory = true;
        return;
    }
    memcpy(page->file, value, length + 1);
}

enum class Value : uint8_t { kNumber, kList, kFileName };

// A known key: its value is stored in the int32_t field at `offset` within the line's target
// (the record itself, or the entry the line fills); a list fills `slots` fields from there.
struct Key {
    const char* name;
    size_t length;
    Value value;
    int slots;
    size_t offset;

    constexpr Key(const char* keyName, size_t fieldOffset, Value kind = Value::kNumber,
                  int slotCount = 1)
        : name(keyName), length(0), value(kind), slots(slotCount), offset(fieldOffset) {
        while (name[length] != '\0') ++length;
    }
};

constexpr Key kInfoKeys[] = {
    {"size", offsetof(FontDescriptor, size)},
    {"bold", offsetof(FontDescriptor, bold)},
    {"italic", offsetof(FontDescriptor, italic)},
    {"unicode", offsetof(FontDescriptor, unicode)},
    {"stretchH", offsetof(FontDescriptor, stretchH)},
    {"smooth", offsetof(FontDescriptor, smooth)},
    {"aa", offsetof(FontDescriptor, aa)},
    {"padding", offsetof(FontDescriptor, padding), Value::kList, 4},
    {"spacing", offsetof(FontDescriptor, spacing), Value::kList, 2},
    {"outline", offsetof(FontDescriptor, outline)},
};
constexpr Key kCommonKeys[] = {
    {"lineHeight", offsetof(FontDescriptor, lineHeight)},
    {"base", offsetof(FontDescriptor, base)},
    {"scaleW", offsetof(FontDescriptor, scaleW)},
    {"scaleH", offsetof(FontDescriptor, scaleH)},
    {"pages", offsetof(FontDescriptor, pages)},
    {"packed", offsetof(FontDescriptor, packed)},
    {"alphaChnl", offsetof(FontDescriptor, alphaChnl)},
    {"redChnl", offsetof(FontDescriptor, redChnl)},
    {"greenChnl", offsetof(FontDescriptor, greenChnl)},
    {"blueChnl", offsetof(FontDescriptor, blueChnl)},
};
constexpr Key kPageKeys[] = {
    {"id", offsetof(PageEntry, id)},
    {"file", offsetof(PageEntry, file), Value::kFileName},
};
constexpr Key kCharsKeys[] = {{"count", offsetof(FontDescriptor, charsCount)}};
constexpr Key kCharKeys[] = {
    {"id", offsetof(CharEntry, id)},
    {"x", offsetof(CharEntry, x)},
    {"y", offsetof(CharEntry, y)},
    {"width", offsetof(CharEntry, width)},
    {"height", offsetof(CharEntry, height)},
    {"xoffset", offsetof(CharEntry, xoffset)},
    {"yoffset", offsetof(CharEntry, yoffset)},
    {"xadvance", offsetof(CharEntry, xadvance)},
    {"page", offsetof(CharEntry, page)},
    {"chnl", offsetof(CharEntry, chnl)},
};
constexpr Key kKerningsKeys[] = {{"count", offsetof(FontDescriptor, kerningsCount)}};
constexpr Key kKerningKeys[] = {
    {"first", offsetof(KerningEntry, first)},
    {"second", offsetof(KerningEntry, second)},
    {"amount", offsetof(KerningEntry, amount)},
};

enum class LineKind : uint8_t { kInfo, kCommon, kPage, kChars, kChar, kKernings, kKerning };

struct Kind {
    LineKind kind;
    const char* word;
    size_t wordLength;
    const Key* keys;
    size_t keyCount;
    // Bit n is set when a key of this kind is n characters long: an attribute whose key has
    // another length cannot match, and its value need not even be looked for.
    uint64_t keyLengths;

    template <size_t N>
    constexpr Kind(LineKind lineKind, const char* lineWord, const Key (&kindKeys)[N])
        : kind(lineKind),
          word(lineWord),
          wordLength(0),
          keys(kindKeys),
          keyCount(N),
          keyLengths(0) {
        while (word[wordLength] != '\0') ++wordLength;
        for (const Key& key : kindKeys) keyLengths |= uint64_t{1} << key.length;
    }
};

// The kind is decided by the first characters alone, in this order, so "chars" must be tested
// before "char" and "kernings" before "kerning"; nothing is asked of the character after the
// word, so a line that begins "pagefoo" is a page line.
constexpr Kind kKinds[] = {
    {LineKind::kInfo, "info", kInfoKeys},          {LineKind::kCommon, "common", kCommonKeys},
    {LineKind::kPage, "page", kPageKeys},          {LineKind::kChars, "chars", kCharsKeys},
    {LineKind::kChar, "char", kCharKeys},          {LineKind::kKernings, "kernings", kKerningsKeys},
    {LineKind::kKerning, "kerning", kKerningKeys},
};

const Kind* KindOf(const char* line) {
    for (const Kind& kind : kKinds) {
        size_t i = 0;
        while (i < kind.wordLength && line[i] == kind.word[i]) ++i;  // stops at a NUL too
        if (i == kind.wordLength) return &kind;
    }
    return nullptr;
}

// Where the value of an attribute that starts after `equals` ends: at the first blank outside
// double quotes, or at the line end; every value starts outside. The scan stops after
// kValueMax characters, which is all of a value that is ever taken.
const char* ValueEnd(const char* start) {
    bool quoted = false;
    const char* end = start;
    for (; end - start < kValueMax; ++end) {
        const char c = *end;
        if (IsLineEnd(c) || (c == ' ' && !quoted)) break;
        if (c == '"') quoted = !quoted;
    }
    return end;
}

void StoreAttribute(FontDescriptor* descriptor, const Kind& kind, void* target, const char* line,
                    const char* keyStart, const char* equals, char* value) {
    const size_t keyLength = size_t(equals - keyStart);
    if (keyLength >= 64 || ((kind.keyLengths >> keyLength) & 1) == 0) return;
    for (size_t i = 0; i < kind.keyCount; ++i) {
        const Key& key = kind.keys[i];
        if (key.length != keyLength || key.name[0] != *keyStart) continue;
        if (key.value == Value::kNumber) {
            // Most values are numbers: they are read in place, without being cut out first.
            size_t same = 1;
            while (same < keyLength && key.name[same] == keyStart[same]) ++same;
            if (same != keyLength) continue;
            int32_t* field = reinterpret_cast<int32_t*>(static_cast<char*>(target) + key.offset);
            *field = ParseNumberValue(equals + 1);
            return;
        }
        const char* valueEnd = ValueEnd(equals + 1);
        if (!match_attribute(key.name, line, keyStart, equals, valueEnd, value)) continue;
        if (key.value == Value::kFileName) {
            StoreFileName(descriptor, static_cast<PageEntry*>(target), value);
            return;
        }
        int32_t* field = reinterpret_cast<int32_t*>(static_cast<char*>(target) + key.offset);
        ParseList(value, field, key.slots);
        return;
    }
}

// Entry lines that could still come after `bytesLeft` bytes: each takes at least five bytes
// ("char" and its LF), or four at the very end of the file.
int64_t EntriesThatFit(int64_t bytesLeft) { return bytesLeft < 0 ? 0 : (bytesLeft + 1) / 5; }

void ReleasePageFiles(PageEntry* table, int32_t entries) {
    if (table == nullptr) return;
    for (int32_t i = 0; i < entries; ++i) free(table[i].file);
}

// A count line makes its table anew: of `*count` cleared entries, but no more than the rest of
// the file could fill, and the count then reads the table's size. A negative count makes an
// empty table. Even an empty table gets room for one entry, so that it can be told from no
// table: entry lines after it extend it. A table that most of what can still come might fill
// gets all of that room now, since growing it later would copy it while the old one still lives.
//
// Every entry line fills one entry of one table, so the three tables together never need more
// entries than the whole file has lines: `others` are the sizes of the other two tables, and
// this one gets no more than what is left of that. A real font's counts always fit; entries cut
// off here could only ever have stayed cleared, and a line that does come for one still finds
// room, as every entry line past its table's end does.
template <typename Entry>
void MakeTable(FontDescriptor* descriptor, Entry** table, int32_t* count, int32_t* capacity,
               int64_t others) {
    free(*table);
    *table = nullptr;
    *capacity = 0;
    int64_t fit = EntriesThatFit(descriptor->bytesLeft);
    if (descriptor->bytesTotal > 0) {
        fit = std::min(fit, std::max<int64_t>(EntriesThatFit(descriptor->bytesTotal) - others, 0));
    }
    const int64_t size = std::clamp<int64_t>(*count, 0, fit);
    *count = 0;
    const int64_t room = std::max<int64_t>(size * 4 >= fit ? fit : size, 1);
    *table = static_cast<Entry*>(calloc(size_t(room), sizeof(Entry)));
    if (*table == nullptr) {
        descriptor->outOfMemory = true;
        return;
    }
    *count = int32_t(size);
    *capacity = int32_t(room);
}

// Room for position `index`: grows by half, never past what the rest of the file could fill,
// and straight to that once it is near, for the same reason as in MakeTable.
template <typename Entry>
bool Grow(FontDescriptor* descriptor, Entry** table, int32_t* capacity, int32_t index) {
    const int64_t limit = int64_t{index} + 1 + EntriesThatFit(descriptor->bytesLeft);
    int64_t room = std::max<int64_t>(int64_t{index} + 1, *capacity + *capacity / 2);
    if (room * 4 >= limit) room = limit;
    room = std::min<int64_t>(room, INT32_MAX);
    // On a 32-bit system the size in bytes may not fit a size_t; calloc checks this itself.
    Entry* grown = nullptr;
    if (uint64_t(room) <= SIZE_MAX / sizeof(Entry)) {
        grown = static_cast<Entry*>(realloc(*table, size_t(room) * sizeof(Entry)));
    }
    if (grown == nullptr) {
        descriptor->outOfMemory = true;
        return false;
    }
    memset(static_cast<void*>(grown + *capacity), 0, size_t(room - *capacity) * sizeof(Entry));
    *table = grown;
    *capacity = int32_t(room);
    return true;
}

// The entry that an entry line fills: the one at entryIndex. An entry line past its table's
// end extends the table to hold it, and the count grows with it; one before its count line
// (no table yet) has nowhere to go and is dropped.
template <typename Entry>
Entry* EntryAt(FontDescriptor* descriptor, Entry** table, int32_t* count, int32_t* capacity) {
    const int32_t index = descriptor->entryIndex;
    if (*table == nullptr || index < 0 || index == INT32_MAX) return nullptr;
    if (index >= *capacity && !Grow(descriptor, table, capacity, index)) return nullptr;
    if (index >= *count) *count = index + 1;
    return *table + index;
}

void* TargetOf(FontDescriptor* descriptor, LineKind kind) {
    switch (kind) {
        case LineKind::kPage:
            return EntryAt(descriptor, &descriptor->pageTable, &descriptor->pages,
                           &descriptor->pageCapacity);
        case LineKind::kChar:
            return EntryAt(descriptor, &descriptor->charTable, &descriptor->charsCount,
                           &descriptor->charCapacity);
        case LineKind::kKerning:
            return EntryAt(descriptor, &descriptor->kerningTable, &descriptor->kerningsCount,
                           &descriptor->kerningCapacity);
        default:
            return descriptor;
    }
}

// `pagesBefore` is the page count from before the line: a common line may already have
// changed `pages` by the time its old table is released.
void FinishLine(FontDescriptor* descriptor, LineKind kind, int32_t pagesBefore) {
    switch (kind) {
        case LineKind::kInfo:
            break;
        case LineKind::kCommon:
            ReleasePageFiles(descriptor->pageTable,
                             std::max(pagesBefore, descriptor->pageCapacity));
            MakeTable(descriptor, &descriptor->pageTable, &descriptor->pages,
                      &descriptor->pageCapacity,
                      int64_t{descriptor->charsCount} + descriptor->kerningsCount);
            descriptor->entryIndex = 0;
            break;
        case LineKind::kChars:
            MakeTable(descriptor, &descriptor->charTable, &descriptor->charsCount,
                      &descriptor->charCapacity,
                      int64_t{descriptor->pages} + descriptor->kerningsCount);
            descriptor->entryIndex = 0;
            break;
        case LineKind::kKernings:
            MakeTable(descriptor, &descriptor->kerningTable, &descriptor->kerningsCount,
                      &descriptor->kerningCapacity,
                      int64_t{descriptor->pages} + descriptor->charsCount);
            descriptor->entryIndex = 0;
            break;
        case LineKind::kPage:
        case LineKind::kChar:
        case LineKind::kKerning:
            if (descriptor->entryIndex < INT32_MAX) ++descriptor->entryIndex;
            break;
    }
}

size_t ReadFile(void* context, char* buffer, size_t length, bool* failed) {
    FILE* file = static_cast<FILE*>(context);
    const size_t got = fread(buffer, 1, length, file);
    if (got < length && ferror(file) != 0) *failed = true;
    return got;
}

}  // namespace

FontDescriptor* load_font_descriptor(const char* path) noexcept {
    if (path == nullptr) return nullptr;
        // fopen opens a folder on Linux and every read then fails: it is a file that cannot be
        // opened, not an empty font. (Asked with opendir rather than fstat, whose symbol would tie
        // the library to a newer C library than the engine's players may have.)
#if !defined(_WIN32)
    if (DIR* folder = opendir(path)) {
        closedir(folder);
        return nullptr;
    }
#endif
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return nullptr;

    // The file's size bounds its tables. A stream that cannot seek (a pipe) has no known size.
    int64_t fileSize = 0;
    if (fseek(file, 0, SEEK_END) == 0) fileSize = std::max<int64_t>(ftell(file), 0);
    rewind(file);

    const DescriptorSource source{file, ReadFile, fileSize};
    FontDescriptor* descriptor = read_font_descriptor(&source);
    fclose(file);
    return descriptor;
}

FontDescriptor* read_font_descriptor(const DescriptorSource* source) noexcept {
    if (source == nullptr || source->read == nullptr) return nullptr;
    const int64_t sourceSize = std::max<int64_t>(source->size, 0);

    FontDescriptor* descriptor = static_cast<FontDescriptor*>(calloc(1, sizeof(FontDescriptor)));
    char* block = static_cast<char*>(malloc(kBlockSize + 1));
    if (descriptor == nullptr || block == nullptr) {
        free(block);
        free(descriptor);
        return nullptr;
    }

    descriptor->bytesTotal = sourceSize;
    LineReader reader{source, block, 0, 0, false, false};
    int64_t taken = 0;
    for (size_t length; (length = NextLine(&reader)) != 0;) {
        char* line = block + reader.start;
        const char following = line[length];
        line[length] = '\0';
        reader.start += length;
        taken += int64_t(length);
        // What is still buffered counts as well, for a source whose size is not known.
        descriptor->bytesLeft = std::max(sourceSize - taken, int64_t(reader.fill - reader.start));
        parse_descriptor_line(descriptor, line);
        line[length] = following;
        if (descriptor->outOfMemory) break;
    }

    free(block);
    if (descriptor->outOfMemory) {
        free_font_descriptor(descriptor);
        return nullptr;
    }
    return descriptor;
}

void parse_descriptor_line(FontDescriptor* descriptor, const char* line) noexcept {
    if (descriptor == nullptr || line == nullptr) return;
    const Kind* kind = KindOf(line);
    if (kind == nullptr) return;

    const int32_t pagesBefore = descriptor->pages;
    void* target = TargetOf(descriptor, kind->kind);
    if (target != nullptr) {
        // Every "=" starts an attribute, also one inside an earlier value; its key runs back
        // to the nearest blank before it, or to the line's first character. The step back
        // stops at the previous "=": with no blank since, the key starts where that one's did.
        char value[kValueBuffer];
        const char* end = line + strcspn(line, "\r\n");
        const char* keyStart = line;
        const char* from = line;
        while (const void* found = memchr(from, '=', size_t(end - from))) {
            const char* equals = static_cast<const char*>(found);
            for (const char* p = equals; p > from;) {
                if (*--p == ' ') {
                    keyStart = p + 1;
                    break;
                }
            }
            StoreAttribute(descriptor, *kind, target, line, keyStart, equals, value);
            from = equals + 1;
        }
    }
    FinishLine(descriptor, kind->kind, pagesBefore);
}

bool match_attribute(const char* name, const char* line, const char* keyStart, const char* equals,
                     const char* valueEnd, char* valueBuffer) noexcept {
    if (name == nullptr || line == nullptr || keyStart == nullptr || equals == nullptr ||
        valueEnd == nullptr || valueBuffer == nullptr) {
        return false;
    }
    if (keyStart < line || equals < keyStart || valueEnd <= equals) return false;
    const char* key = keyStart;
    for (; key < equals; ++key, ++name) {
        if (*name == '\0' || *name != *key) return false;
    }
    if (*name != '\0') return false;

    const size_t length = std::min<size_t>(size_t(valueEnd - (equals + 1)), kValueMax);
    memcpy(valueBuffer, equals + 1, length);
    valueBuffer[length] = '\0';
    return true;
}

void free_font_descriptor(FontDescriptor* descriptor) noexcept {
    if (descriptor == nullptr) return;
    ReleasePageFiles(descriptor->pageTable, std::max(descriptor->pages, descriptor->pageCapacity));
    free(descriptor->pageTable);
    free(descriptor->charTable);
    free(descriptor->kerningTable);
    free(descriptor);
}
