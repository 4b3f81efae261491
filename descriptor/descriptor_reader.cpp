// The BMFont text descriptor reader.
//
// In this file, top to bottom:
//   lines     the input read in blocks and cut into pieces of at most DESCRIPTOR_PIECE_MAX
//             bytes, exactly where fgets cut them
//   values    numbers, comma lists and page file names
//   kinds     the seven kinds of line, each with its known keys and where their values go
//   tables    made anew at count lines, grown by entry lines that come past their end
//   one line  its kind, its attributes, its table or entry
//   the read  source to record, with or without someone watching
//   the public functions
//
// The reader is a template over the one who watches it (see descriptor_observer.h). The
// plug-in's reads use SilentObserver, whose members are empty and inline: they compile to
// nothing, and the computations that only a watcher needs sit under `if constexpr`.
#include "descriptor/descriptor_reader.h"

#include "descriptor/named_file.h"

#if !defined(_WIN32)
#include <dirent.h>
#endif

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "descriptor/descriptor_form.h"
#include "descriptor/record_fill.h"
#include "descriptor/whole_forms.h"

namespace {

// The plug-in has always read descriptors with fgets, which took at most DESCRIPTOR_PIECE_MAX
// bytes per call: a longer line comes in pieces that are each read as a line of their own.
// Fonts in the wild depend on where those cuts fall (a piece past the first may begin with
// "char" and make an entry), so the reader must cut exactly there and nowhere else, whatever
// block size it reads in.
constexpr size_t kLineMax = DESCRIPTOR_PIECE_MAX;
constexpr size_t kBlockSize = 64 * 1024;
constexpr size_t kScanSlack = 16;
// Values are cut to their first DESCRIPTOR_VALUE_MAX characters, and terminated.
constexpr size_t kValueBuffer = DESCRIPTOR_VALUE_MAX + 1;
constexpr ptrdiff_t kValueMax = kValueBuffer - 1;

// For the functions on the path of every attribute and entry line. Both the silent and the
// watched read call them, and with two callers gcc keeps them out of line, which cost the
// plug-in's read about 15 % against the reader from before the observer.
#if defined(__GNUC__)
#define READER_HOT inline __attribute__((always_inline))
#else
#define READER_HOT inline
#endif

struct LineReader {
    const DescriptorSource* source;
    // kBlockSize + kScanSlack bytes, all defined: the first extra one terminates a line that
    // ends the block, and FindPieceEnds may read the others.
    char* block;
    size_t start;  // unread bytes are block[start, fill)
    size_t fill;
    bool ended;   // nothing more will come from the source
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

// Where a piece's LF is and where its text ends (its first CR, LF or NUL), both within the
// first `window` bytes at `begin`; `window` when there is none.
struct PieceEnds {
    size_t lineFeed;
    size_t text;
};

#if defined(__SSE2__)
// 16 bytes at a time, the piece's two ends in one pass. The block has kScanSlack defined bytes
// beyond its end, so the last 16 may run past the window; what lies past it is masked off.
PieceEnds FindPieceEnds(const char* begin, size_t window) {
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i returns = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    PieceEnds ends{window, window};
    for (size_t at = 0; at < window; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + at));
        const unsigned inWindow = window - at >= 16 ? 0xFFFFu : (1u << (window - at)) - 1;
        const unsigned lineFeed =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeeds))) & inWindow;
        const unsigned textEnd =
            (unsigned(_mm_movemask_epi8(
                 _mm_or_si128(_mm_cmpeq_epi8(bytes, returns), _mm_cmpeq_epi8(bytes, zero)))) &
             inWindow) |
            lineFeed;
        if (textEnd != 0 && ends.text == window) ends.text = at + size_t(__builtin_ctz(textEnd));
        if (lineFeed != 0) {
            ends.lineFeed = at + size_t(__builtin_ctz(lineFeed));
            return ends;
        }
    }
    return ends;
}
#else
PieceEnds FindPieceEnds(const char* begin, size_t window) {
    PieceEnds ends{window, window};
    const void* lineFeed = memchr(begin, '\n', window);
    if (lineFeed != nullptr) {
        ends.lineFeed = size_t(static_cast<const char*>(lineFeed) - begin);
        ends.text = strcspn(begin, "\r\n");  // stops at the LF, if not at a CR or NUL before it
        return ends;
    }
    size_t text = 0;
    while (text < window && begin[text] != '\r' && begin[text] != '\0') ++text;
    ends.text = text;
    return ends;
}
#endif

// Length of the next piece, 0 when there is none, and in *textLength where its text ends (its
// first CR, LF or NUL, else its length). The piece runs up to and including the next LF, at
// most kLineMax bytes; the last bytes of the input make a piece even without an LF. NUL bytes
// are part of it. A piece that a read error cuts short is not handed out: fgets fails there.
size_t NextLine(LineReader* reader, size_t* textLength) {
    if (reader->fill - reader->start < kLineMax && !reader->ended) Refill(reader);
    const size_t available = reader->fill - reader->start;
    if (available == 0) return 0;
    const char* begin = reader->block + reader->start;
    const size_t window = std::min(available, kLineMax);
    const PieceEnds ends = FindPieceEnds(begin, window);
    *textLength = ends.text;
    if (ends.lineFeed < window) return ends.lineFeed + 1;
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
//
// Bounded reads a NUL-ended value as its first kValueMax characters would read.
template <bool InPlace, bool Bounded = false>
READER_HOT int32_t ParseDecimal(const char* text) {
    ptrdiff_t i = 0;
    auto more = [text, &i] {
        if (Bounded) return i < kValueMax;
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
READER_HOT int32_t ParseNumberValue(const char* value) { return ParseDecimal<true>(value); }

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

enum class Value : uint8_t { kNumber, kList, kFileName };

// A name of up to 8 characters as one little-endian word, its first character lowest; 0 for
// a longer one, which is compared as a string.
constexpr uint64_t NameWord(const char* name, size_t length) {
    uint64_t word = 0;
    for (size_t i = 0; i < length && length <= 8; ++i) {
        word |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    }
    return word;
}

// A known key: its value is stored in the int32_t field at `offset` within the line's target
// (the record itself, or the entry the line fills); a list fills `slots` fields from there.
// `field` names that field for a watcher; it is the key itself unless given.
struct Key {
    const char* name;
    size_t length;
    const char* field;
    Value value;
    int slots;
    size_t offset;
    uint64_t word;  // NameWord of the name

    constexpr Key(const char* keyName, size_t fieldOffset, const char* fieldName = nullptr,
                  Value kind = Value::kNumber, int slotCount = 1)
        : name(keyName),
          length(0),
          field(fieldName != nullptr ? fieldName : keyName),
          value(kind),
          slots(slotCount),
          offset(fieldOffset),
          word(0) {
        while (name[length] != '\0') ++length;
        word = NameWord(name, length);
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
    {"padding", offsetof(FontDescriptor, padding), nullptr, Value::kList, 4},
    {"spacing", offsetof(FontDescriptor, spacing), nullptr, Value::kList, 2},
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
    {"file", offsetof(PageEntry, file), nullptr, Value::kFileName},
};
constexpr Key kCharsKeys[] = {{"count", offsetof(FontDescriptor, charsCount), "charsCount"}};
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
constexpr Key kKerningsKeys[] = {
    {"count", offsetof(FontDescriptor, kerningsCount), "kerningsCount"}};
constexpr Key kKerningKeys[] = {
    {"first", offsetof(KerningEntry, first)},
    {"second", offsetof(KerningEntry, second)},
    {"amount", offsetof(KerningEntry, amount)},
};

using LineKind = DescriptorLineKind;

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

const Kind* FindKind(LineKind lineKind) {
    for (const Kind& kind : kKinds) {
        if (kind.kind == lineKind) return &kind;
    }
    return nullptr;
}

// Where the value of an attribute that starts after `equals` ends: at the first blank outside
// double quotes, or at the line end; every value starts outside. The scan stops after
// kValueMax characters, which is all of a value that is ever taken; `cut` tells a watcher
// that the value went on.
const char* ValueEnd(const char* start, bool* cut = nullptr) {
    bool quoted = false;
    const char* end = start;
    for (; end - start < kValueMax; ++end) {
        const char c = *end;
        if (IsLineEnd(c) || (c == ' ' && !quoted)) {
            if (cut != nullptr) *cut = false;
            return end;
        }
        if (c == '"') quoted = !quoted;
    }
    if (cut != nullptr) *cut = !IsLineEnd(*end) && !(*end == ' ' && !quoted);
    return end;
}

// What the reader keeps beside the record while it reads.
struct TableState {
    int32_t capacity;  // entries allocated, at least one once the table exists
    // Entries [0, cleared) hold what lines wrote, or zeros; the rest of the allocation is
    // unwritten. Clearing only up to the entries that lines reach keeps a count line's work
    // apart from the size of its table: a file of count lines alone is read in linear time.
    // The finished record clears the rest of its count.
    int32_t cleared;
};

struct Reading {
    FontDescriptor* record;
    // Position at which the next "page", "char" or "kerning" line is stored; one index serves
    // all three tables and every count line sets it back to 0.
    int32_t entryIndex;
    TableState pages;
    TableState chars;
    TableState kernings;
    // Bytes of the input not yet read; no table is made larger than lines in them could fill.
    int64_t bytesLeft;
    // Bytes of the whole input (0 when not known): the three tables together are never made
    // larger than the entry lines of the whole input could fill.
    int64_t bytesTotal;
    // Set when memory ran out while a table or a file name was being made; the read then fails.
    bool outOfMemory;
    // Tables get the room their count asks for and grow by half, never all the room the rest
    // could fill: for the XML and binary forms, which are held whole while they are read, so
    // that the room never outgrows the record they make.
    bool exactRoom;
};

// The value text replaces the entry's file name; a null name means no "file" was given, which
// must stay distinguishable from an empty one.
void StoreFileName(Reading& reading, PageEntry* page, const char* value) {
    free(page->file);
    const size_t length = strlen(value);
    page->file = static_cast<char*>(malloc(length + 1));
    if (page->file == nullptr) {
        reading.outOfMemory = true;
        return;
    }
    memcpy(page->file, value, length + 1);
}

// Stores the attribute's value into `target` when its key is one of the kind's, and returns
// that key (null for none). With no target (an entry line that was dropped) the key is only
// looked up, for a watcher.
READER_HOT const Key* StoreAttribute(Reading& reading, const Kind& kind, void* target,
                                     const char* line, const char* keyStart, const char* equals,
                                     char* value) {
    const size_t keyLength = size_t(equals - keyStart);
    if (keyLength >= 64 || ((kind.keyLengths >> keyLength) & 1) == 0) return nullptr;
    // A key of up to 8 characters with 8 bytes of the line before its "=" is compared as one
    // word: the high bytes of those 8, shifted down.
    uint64_t keyWord = 0;
    bool byWord = false;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (keyLength >= 1 && keyLength <= 8 && equals - line >= 8) {
        memcpy(&keyWord, equals - 8, sizeof keyWord);
        keyWord >>= 64 - 8 * keyLength;
        byWord = true;
    }
#endif
    for (size_t i = 0; i < kind.keyCount; ++i) {
        const Key& key = kind.keys[i];
        if (key.length != keyLength) continue;
        if (byWord ? key.word != keyWord : key.name[0] != *keyStart) continue;
        if (key.value == Value::kNumber) {
            // Most values are numbers: they are read in place, without being cut out first.
            size_t same = byWord ? keyLength : 1;
            while (same < keyLength && key.name[same] == keyStart[same]) ++same;
            if (same != keyLength) continue;
            if (target == nullptr) return &key;
            int32_t* field = reinterpret_cast<int32_t*>(static_cast<char*>(target) + key.offset);
            *field = ParseNumberValue(equals + 1);
            return &key;
        }
        const char* valueEnd = ValueEnd(equals + 1);
        if (!match_attribute(key.name, line, keyStart, equals, valueEnd, value)) continue;
        if (target == nullptr) return &key;
        if (key.value == Value::kFileName) {
            StoreFileName(reading, static_cast<PageEntry*>(target), value);
            return &key;
        }
        int32_t* field = reinterpret_cast<int32_t*>(static_cast<char*>(target) + key.offset);
        ParseList(value, field, key.slots);
        return &key;
    }
    return nullptr;
}

// Entry lines that could still come after `bytesLeft` bytes: each takes at least five bytes
// ("char" and its LF), or four at the very end of the input.
int64_t EntriesThatFit(int64_t bytesLeft) { return bytesLeft < 0 ? 0 : (bytesLeft + 1) / 5; }

void ReleasePageFiles(PageEntry* table, int32_t entries) {
    if (table == nullptr) return;
    for (int32_t i = 0; i < entries; ++i) free(table[i].file);
}

// A count line makes its table anew: of `*count` cleared entries, but no more than the rest of
// the input could fill, and the count then reads the table's size. A negative count makes an
// empty table. Even an empty table gets room for one entry, so that it can be told from no
// table: entry lines after it extend it. A table that most of what can still come might fill
// gets all of that room now, since growing it later would copy it while the old one still lives.
//
// Every entry line fills one entry of one table, so the three tables together never need more
// entries than the whole input has lines: `others` are the sizes of the other two tables, and
// this one gets no more than what is left of that. A real font's counts always fit; entries cut
// off here could only ever have stayed cleared, and a line that does come for one still finds
// room, as every entry line past its table's end does.
//
// The old table's memory is kept when it has the room: its entries count as cleared again
// (TableState::cleared), so a file of repeated count lines allocates nothing per line.
template <typename Entry>
void MakeTable(Reading& reading, Entry** table, int32_t* count, TableState* state, int64_t others) {
    int64_t fit = EntriesThatFit(reading.bytesLeft);
    if (reading.bytesTotal > 0) {
        fit = std::min(fit, std::max<int64_t>(EntriesThatFit(reading.bytesTotal) - others, 0));
    }
    fit = std::min<int64_t>(fit, INT32_MAX);
    const int64_t size = std::clamp<int64_t>(*count, 0, fit);
    *count = 0;
    state->cleared = 0;
    const int64_t room = std::max<int64_t>(!reading.exactRoom && size * 4 >= fit ? fit : size, 1);
    if (*table == nullptr || state->capacity < room) {
        // realloc rather than free and malloc, though the old entries are never read again: a
        // large table has a mapping of its own (a 32-bit glibc maps every block over 512 KiB),
        // which realloc moves and widens, where free and malloc would unmap it and map and
        // fault in a new one for every count line that asks a little more.
        Entry* made = nullptr;
        // On a 32-bit system the size in bytes may not fit a size_t.
        if (uint64_t(room) <= SIZE_MAX / sizeof(Entry)) {
            made = static_cast<Entry*>(realloc(*table, size_t(room) * sizeof(Entry)));
        }
        if (made == nullptr) {
            free(*table);
            *table = nullptr;
            state->capacity = 0;
            reading.outOfMemory = true;
            return;
        }
        *table = made;
        state->capacity = int32_t(room);
    }
    *count = int32_t(size);
}

// Room for position `index`: grows by half, never past what the rest of the input could fill,
// and straight to that once it is near, for the same reason as in MakeTable.
template <typename Entry>
bool Grow(Reading& reading, Entry** table, TableState* state, int32_t index) {
    const int64_t limit = int64_t{index} + 1 + EntriesThatFit(reading.bytesLeft);
    int64_t room = std::max<int64_t>(int64_t{index} + 1, state->capacity + state->capacity / 2);
    if (room * 4 >= limit && !reading.exactRoom) room = limit;
    room = std::min(room, limit);
    room = std::min<int64_t>(room, INT32_MAX);
    Entry* grown = nullptr;
    if (uint64_t(room) <= SIZE_MAX / sizeof(Entry)) {
        grown = static_cast<Entry*>(realloc(*table, size_t(room) * sizeof(Entry)));
    }
    if (grown == nullptr) {
        reading.outOfMemory = true;
        return false;
    }
    *table = grown;
    state->capacity = int32_t(room);
    return true;
}

// The entry that an entry line fills: the one at entryIndex. An entry line past its table's
// end extends the table to hold it, and the count grows with it; one before its count line
// (no table yet) has nowhere to go and is dropped.
template <typename Entry>
READER_HOT Entry* EntryAt(Reading& reading, Entry** table, int32_t* count, TableState* state,
                          EntryFate* fate) {
    *fate = EntryFate::kDropped;
    const int32_t index = reading.entryIndex;
    if (*table == nullptr || index < 0 || index == INT32_MAX) return nullptr;
    if (index >= state->capacity && !Grow(reading, table, state, index)) return nullptr;
    if (index >= state->cleared) {
        memset(static_cast<void*>(*table + state->cleared), 0,
               size_t(index + 1 - state->cleared) * sizeof(Entry));
        state->cleared = index + 1;
    }
    *fate = index >= *count ? EntryFate::kAddedPastCount : EntryFate::kStored;
    if (index >= *count) *count = index + 1;
    return *table + index;
}

// The end of a read: the entries that no line reached are cleared, and a table that kept the
// room of an earlier, larger one gives it back.
template <typename Entry>
void FinishTable(Entry** table, int32_t count, TableState* state) {
    if (*table == nullptr) return;
    if (count > state->cleared) {
        memset(static_cast<void*>(*table + state->cleared), 0,
               size_t(count - state->cleared) * sizeof(Entry));
        state->cleared = count;
    }
    const int32_t room = std::max(count, 1);
    if (state->capacity > room) {
        if (Entry* shrunk = static_cast<Entry*>(realloc(*table, size_t(room) * sizeof(Entry)))) {
            *table = shrunk;
            state->capacity = room;
        }
    }
}

// Watchers. SilentObserver is the plug-in's: nothing to tell, nothing computed for it.
struct SilentObserver {
    static constexpr bool kWatching = false;
    DescriptorObserver* Watcher() const { return nullptr; }
    void Piece(LineKind) {}
    void Attribute(const ObservedAttribute&) {}
    void Table(DescriptorTable, int32_t, int32_t) {}
    void Entry(DescriptorTable, int32_t, EntryFate) {}
};

// Passes everything on to a DescriptorObserver, with the piece that the read loop is at.
struct ForwardingObserver {
    static constexpr bool kWatching = true;
    DescriptorObserver* to;
    int lineNumber;
    std::string_view piece;

    DescriptorObserver* Watcher() const { return to; }
    void Piece(LineKind kind) { to->Piece(lineNumber, piece, kind); }
    void Attribute(const ObservedAttribute& attribute) { to->Attribute(attribute); }
    void Table(DescriptorTable table, int32_t declared, int32_t size) {
        to->Table(table, declared, size);
    }
    void Entry(DescriptorTable table, int32_t index, EntryFate fate) {
        to->Entry(table, index, fate);
    }
};

template <typename Observer>
void* TargetOf(Reading& reading, Observer& observer, LineKind kind) {
    FontDescriptor* record = reading.record;
    EntryFate fate;
    void* target = nullptr;
    DescriptorTable table = DescriptorTable::kPages;
    switch (kind) {
        case LineKind::kPage:
            table = DescriptorTable::kPages;
            target = EntryAt(reading, &record->pageTable, &record->pages, &reading.pages, &fate);
            break;
        case LineKind::kChar:
            table = DescriptorTable::kChars;
            target =
                EntryAt(reading, &record->charTable, &record->charsCount, &reading.chars, &fate);
            break;
        case LineKind::kKerning:
            table = DescriptorTable::kKernings;
            target = EntryAt(reading, &record->kerningTable, &record->kerningsCount,
                             &reading.kernings, &fate);
            break;
        default:
            return record;
    }
    observer.Entry(table, reading.entryIndex, fate);
    return target;
}

template <typename Observer>
void FinishLine(Reading& reading, Observer& observer, LineKind kind) {
    FontDescriptor* record = reading.record;
    int32_t declared = 0;
    switch (kind) {
        case LineKind::kInfo:
            break;
        case LineKind::kCommon:
            ReleasePageFiles(record->pageTable, reading.pages.cleared);
            declared = record->pages;
            MakeTable(reading, &record->pageTable, &record->pages, &reading.pages,
                      int64_t{record->charsCount} + record->kerningsCount);
            observer.Table(DescriptorTable::kPages, declared, record->pages);
            reading.entryIndex = 0;
            break;
        case LineKind::kChars:
            declared = record->charsCount;
            MakeTable(reading, &record->charTable, &record->charsCount, &reading.chars,
                      int64_t{record->pages} + record->kerningsCount);
            observer.Table(DescriptorTable::kChars, declared, record->charsCount);
            reading.entryIndex = 0;
            break;
        case LineKind::kKernings:
            declared = record->kerningsCount;
            MakeTable(reading, &record->kerningTable, &record->kerningsCount, &reading.kernings,
                      int64_t{record->pages} + record->charsCount);
            observer.Table(DescriptorTable::kKernings, declared, record->kerningsCount);
            reading.entryIndex = 0;
            break;
        case LineKind::kPage:
        case LineKind::kChar:
        case LineKind::kKerning:
            if (reading.entryIndex < INT32_MAX) ++reading.entryIndex;
            break;
        case LineKind::kNone:
            break;
    }
}

template <typename Observer>
void TellAttribute(Observer& observer, const Kind& kind, const Key* key, const void* target,
                   const char* line, const char* keyStart, const char* equals) {
    ObservedAttribute attribute{};
    attribute.kind = kind.kind;
    attribute.keyStart = size_t(keyStart - line);
    attribute.equals = size_t(equals - line);
    attribute.key = std::string_view(keyStart, size_t(equals - keyStart));
    const char* valueEnd = ValueEnd(equals + 1, &attribute.valueCut);
    attribute.value = std::string_view(equals + 1, size_t(valueEnd - (equals + 1)));
    attribute.field = key != nullptr ? key->field : nullptr;
    attribute.stored = key != nullptr && target != nullptr;
    if (attribute.stored && key->value != Value::kFileName) {
        const int32_t* field =
            reinterpret_cast<const int32_t*>(static_cast<const char*>(target) + key->offset);
        attribute.numberCount = key->slots;
        for (int i = 0; i < key->slots; ++i) attribute.numbers[i] = field[i];
    }
    observer.Attribute(attribute);
}

// The first "=" in [from, end), or null. The attributes of a line are a few bytes apart, so
// this looks at 8 bytes at a time in a register: memchr's set-up for each attribute cost more
// than the search. In a word with no "=", no byte becomes 0 after the XOR, and the lowest byte
// the test marks is the first that did (marks above it can be false).
READER_HOT const char* FindEquals(const char* from, const char* end) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighs = 0x8080808080808080u;
    for (; end - from >= 8; from += 8) {
        uint64_t word;
        memcpy(&word, from, sizeof word);
        const uint64_t x = word ^ (kOnes * '=');
        const uint64_t marks = (x - kOnes) & ~x & kHighs;
        if (marks != 0) return from + __builtin_ctzll(marks) / 8;
    }
#endif
    for (; from < end; ++from) {
        if (*from == '=') return from;
    }
    return nullptr;
}

// The last blank in [from, equals), or null: where the key of the "=" at equals starts. Keys
// are mostly under 8 bytes, so the 8 bytes before the "=" are looked at in a register first,
// each byte marked exactly when it is a blank (no carry crosses bytes), the highest mark the
// last blank.
READER_HOT const char* FindBlankBefore(const char* from, const char* equals) {
    const char* at = equals;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (equals - from >= 8) {
        constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7Fu;
        uint64_t word;
        memcpy(&word, equals - 8, sizeof word);
        const uint64_t x = word ^ 0x2020202020202020u;
        const uint64_t marks = ~(((x & kLows) + kLows) | x | kLows);
        if (marks != 0) return equals - 8 + (63 - __builtin_clzll(marks)) / 8;
        at = equals - 8;
    }
#endif
    while (at > from) {
        if (*--at == ' ') return at;
    }
    return nullptr;
}

// One piece: its kind, then every attribute in it, then what its kind does to the tables.
template <typename Observer>
void ParseLine(Reading& reading, Observer& observer, const char* line, const char* end) {
    const Kind* kind = KindOf(line);
    observer.Piece(kind != nullptr ? kind->kind : LineKind::kNone);
    if (kind == nullptr) return;

    void* target = TargetOf(reading, observer, kind->kind);
    if (target != nullptr || Observer::kWatching) {
        // Every "=" starts an attribute, also one inside an earlier value; its key runs back
        // to the nearest blank before it, or to the line's first character. The step back
        // stops at the previous "=": with no blank since, the key starts where that one's did.
        char value[kValueBuffer];
        const char* keyStart = line;
        const char* from = line;
        while (const char* equals = FindEquals(from, end)) {
            if (const char* blank = FindBlankBefore(from, equals)) keyStart = blank + 1;
            const Key* key = StoreAttribute(reading, *kind, target, line, keyStart, equals, value);
            if constexpr (Observer::kWatching) {
                TellAttribute(observer, *kind, key, target, line, keyStart, equals);
            }
            from = equals + 1;
        }
    }
    FinishLine(reading, observer, kind->kind);
}

bool StartReading(Reading* reading, int64_t bytesTotal) {
    *reading = Reading{};
    reading->record = static_cast<FontDescriptor*>(calloc(1, sizeof(FontDescriptor)));
    reading->bytesTotal = std::max<int64_t>(bytesTotal, 0);
    return reading->record != nullptr;
}

// For an input that ended before the size it gave (a stream whose length was wrong, or a read
// that broke off): its tables were made for lines that never came. Each is cut to what the
// bytes that did come could fill, which no entry line can have reached past; else the end of
// the read would clear and keep every entry that only the claimed size allowed, up to gigabytes
// for a few lines.
void FitTablesToInput(Reading* reading, int64_t bytesRead) {
    FontDescriptor* record = reading->record;
    if (record == nullptr) return;
    const int32_t most = int32_t(std::min<int64_t>(EntriesThatFit(bytesRead), INT32_MAX));
    record->pages = std::min(record->pages, most);
    record->charsCount = std::min(record->charsCount, most);
    record->kerningsCount = std::min(record->kerningsCount, most);
}

// The record, or null when memory ran out; either way the reading owns nothing afterwards.
FontDescriptor* FinishReading(Reading* reading) {
    FontDescriptor* record = reading->record;
    reading->record = nullptr;
    if (record == nullptr) return nullptr;
    if (reading->outOfMemory) {
        ReleasePageFiles(record->pageTable, reading->pages.cleared);
        free(record->pageTable);
        free(record->charTable);
        free(record->kerningTable);
        free(record);
        return nullptr;
    }
    FinishTable(&record->pageTable, record->pages, &reading->pages);
    FinishTable(&record->charTable, record->charsCount, &reading->chars);
    FinishTable(&record->kerningTable, record->kerningsCount, &reading->kernings);
    return record;
}

// The input read whole into one buffer (with a byte to spare) for the XML and binary readers:
// the first block, which this releases, and the rest of the source. Null when it cannot be read, or
// is larger than kWholeDescriptorMaxBytes, or memory runs out; `failure` then says so.
char* ReadWhole(LineReader& reader, int64_t size, size_t* length, DescriptorFailure* failure) {
    constexpr size_t kMax = size_t(kWholeDescriptorMaxBytes);
    // A known size is the room to make; without one the room doubles as the bytes come.
    const size_t room = size <= 0 ? kBlockSize : size > int64_t(kMax) ? kMax : size_t(size);
    size_t capacity = std::max(std::max(reader.fill, room), size_t{1});
    char* bytes = static_cast<char*>(malloc(capacity + 1));
    if (bytes != nullptr) memcpy(bytes, reader.block, reader.fill);
    free(reader.block);  // before the rest comes: the two are never held at once beyond this
    reader.block = nullptr;
    if (bytes == nullptr) return nullptr;
    size_t filled = reader.fill;
    bool ended = reader.ended;
    bool failed = reader.failed;
    const DescriptorSource& source = *reader.source;
    while (!ended) {
        if (filled == capacity) {
            // Full: one byte more tells whether the input goes on, before room is made for it.
            char probe;
            size_t got = source.read(source.context, &probe, 1, &failed);
            if (got > 1) {
                got = 0;
                failed = true;
            }
            if (got == 0) break;
            if (capacity >= kMax) {
                free(bytes);
                set_descriptor_failure(failure, "larger than %u MiB, more than a font holds",
                                       unsigned(kMax >> 20));
                return nullptr;
            }
            const size_t grown = std::min(kMax, capacity * 2);
            char* larger = static_cast<char*>(realloc(bytes, grown + 1));
            if (larger == nullptr) {
                free(bytes);
                return nullptr;
            }
            bytes = larger;
            capacity = grown;
            bytes[filled++] = probe;
            continue;
        }
        const size_t wanted = capacity - filled;
        size_t got = source.read(source.context, bytes + filled, wanted, &failed);
        if (got > wanted) {
            got = 0;
            failed = true;
        }
        filled += got;
        ended = got < wanted;
    }
    if (failed) {
        free(bytes);
        set_descriptor_failure(failure, "cannot be read: a read error");
        return nullptr;
    }
    *length = filled;
    return bytes;
}

template <typename Observer>
FontDescriptor* ReadSource(const DescriptorSource& source, Observer& observer,
                           DescriptorFailure* failure) {
    Reading reading;
    char* block = static_cast<char*>(calloc(kBlockSize + kScanSlack, 1));
    if (!StartReading(&reading, source.size) || block == nullptr) {
        free(block);
        reading.outOfMemory = true;
        return FinishReading(&reading);
    }

    // A source whose size is not known (0) is bounded by what is buffered alone.
    const int64_t size = std::max<int64_t>(source.size, 0);
    LineReader reader{&source, block, 0, 0, false, false};
    // The first block tells the form; a text descriptor goes on from it as it always has.
    Refill(&reader);
    const DescriptorForm form = descriptor_form(block, reader.fill);
    if (form != DescriptorForm::kText) {
        reading.outOfMemory = true;  // nothing of the text reading is kept
        FinishReading(&reading);
        size_t length = 0;
        char* bytes = ReadWhole(reader, size, &length, failure);
        if (bytes == nullptr) return nullptr;
        if (form == DescriptorForm::kXml) {
            return read_xml_descriptor(bytes, length, observer.Watcher(), failure);
        }
        FontDescriptor* record = read_binary_descriptor(reinterpret_cast<unsigned char*>(bytes),
                                                        length, observer.Watcher(), failure);
        free(bytes);
        return record;
    }

    int64_t taken = 0;
    int lineNumber = 1;
    size_t textLength = 0;
    for (size_t length; (length = NextLine(&reader, &textLength)) != 0;) {
        char* line = block + reader.start;
        const char following = line[length];
        line[length] = '\0';
        reader.start += length;
        taken += int64_t(length);
        // What is still buffered counts as well, for a source whose size is not known.
        reading.bytesLeft = std::max(size - taken, int64_t(reader.fill - reader.start));
        if constexpr (Observer::kWatching) {
            observer.lineNumber = lineNumber;
            observer.piece = std::string_view(line, length);
        }
        ParseLine(reading, observer, line, line + textLength);
        if (line[length - 1] == '\n' && lineNumber < INT32_MAX) ++lineNumber;
        line[length] = following;
        if (reading.outOfMemory) break;
    }
    free(block);
    if (taken < size) FitTablesToInput(&reading, taken);
    return FinishReading(&reading);
}

size_t ReadFile(void* context, char* buffer, size_t length, bool* failed) {
    FILE* file = static_cast<FILE*>(context);
    const size_t got = fread(buffer, 1, length, file);
    if (got < length && ferror(file) != 0) *failed = true;
    return got;
}

}  // namespace

struct DescriptorParse {
    Reading reading;
};

FontDescriptor* load_font_descriptor(const char* path, DescriptorFailure* failure) noexcept {
    if (failure != nullptr) failure->reason[0] = '\0';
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
    FILE* file = open_named_file(path, "rb");
    if (file == nullptr) return nullptr;

    // The file's size bounds its tables. A stream that cannot seek (a pipe) has no known size.
    int64_t fileSize = 0;
    if (fseek(file, 0, SEEK_END) == 0) fileSize = std::max<int64_t>(ftell(file), 0);
    rewind(file);
    const DescriptorSource source{file, ReadFile, fileSize};
    FontDescriptor* descriptor = read_font_descriptor(&source, failure);
    fclose(file);
    return descriptor;
}

FontDescriptor* read_font_descriptor(const DescriptorSource* source,
                                     DescriptorFailure* failure) noexcept {
    if (failure != nullptr) failure->reason[0] = '\0';
    if (source == nullptr || source->read == nullptr) return nullptr;
    SilentObserver silent;
    return ReadSource(*source, silent, failure);
}

FontDescriptor* read_font_descriptor_observed(const DescriptorSource* source,
                                              DescriptorObserver* observer,
                                              DescriptorFailure* failure) noexcept {
    if (observer == nullptr) return read_font_descriptor(source, failure);
    if (failure != nullptr) failure->reason[0] = '\0';
    if (source == nullptr || source->read == nullptr) return nullptr;
    ForwardingObserver forwarding{observer, 0, {}};
    return ReadSource(*source, forwarding, failure);
}

DescriptorParse* begin_descriptor_parse(int64_t bytesTotal) noexcept {
    DescriptorParse* parse = static_cast<DescriptorParse*>(malloc(sizeof(DescriptorParse)));
    if (parse == nullptr) return nullptr;
    if (!StartReading(&parse->reading, bytesTotal)) {
        free(parse);
        return nullptr;
    }
    return parse;
}

void parse_descriptor_line(DescriptorParse* parse, const char* line, int64_t bytesLeft) noexcept {
    if (parse == nullptr || line == nullptr || parse->reading.outOfMemory) return;
    parse->reading.bytesLeft = bytesLeft;
    SilentObserver silent;
    ParseLine(parse->reading, silent, line, line + strcspn(line, "\r\n"));
}

FontDescriptor* finish_descriptor_parse(DescriptorParse* parse) noexcept {
    if (parse == nullptr) return nullptr;
    FontDescriptor* record = FinishReading(&parse->reading);
    free(parse);
    return record;
}

void release_descriptor_parse(DescriptorParse* parse) noexcept {
    free_font_descriptor(finish_descriptor_parse(parse));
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
    ReleasePageFiles(descriptor->pageTable, descriptor->pages);
    free(descriptor->pageTable);
    free(descriptor->charTable);
    free(descriptor->kerningTable);
    free(descriptor);
}

const char* descriptor_line_word(DescriptorLineKind kind) noexcept {
    const Kind* found = FindKind(kind);
    return found != nullptr ? found->word : "";
}

DescriptorLineKind descriptor_line_kind(const char* text) noexcept {
    if (text == nullptr) return LineKind::kNone;
    const Kind* kind = KindOf(text);
    return kind != nullptr ? kind->kind : LineKind::kNone;
}

const char* descriptor_key(DescriptorLineKind kind, size_t index) noexcept {
    const Kind* found = FindKind(kind);
    if (found == nullptr || index >= found->keyCount) return nullptr;
    return found->keys[index].name;
}

// RecordFill: an element does what a line of its kind does. A watcher is told through the same
// calls as for a line; a fill without one tells nobody.
namespace {

struct MaybeObserver {
    DescriptorObserver* to;
    void Table(DescriptorTable table, int32_t declared, int32_t size) {
        if (to != nullptr) to->Table(table, declared, size);
    }
    void Entry(DescriptorTable table, int32_t index, EntryFate fate) {
        if (to != nullptr) to->Entry(table, index, fate);
    }
};

const Key* FindKey(const Kind& kind, std::string_view name) {
    for (size_t i = 0; i < kind.keyCount; ++i) {
        const Key& key = kind.keys[i];
        if (key.length == name.size() && memcmp(key.name, name.data(), key.length) == 0) {
            return &key;
        }
    }
    return nullptr;
}

int32_t* FieldOf(void* target, const Key& key) {
    return reinterpret_cast<int32_t*>(static_cast<char*>(target) + key.offset);
}

// The value as a text line holds it: cut to the value buffer, and a file name in the double
// quotes a text line gives it, so that every form names its pages alike.
void CutValue(const Key* key, std::string_view value, char* buffer) {
    const bool quoted = key != nullptr && key->value == Value::kFileName;
    size_t length = 0;
    if (quoted) buffer[length++] = '"';
    const size_t room = kValueMax - length;
    const size_t taken = std::min(value.size(), room);
    memcpy(buffer + length, value.data(), taken);
    length += taken;
    if (quoted && length < size_t(kValueMax)) buffer[length++] = '"';
    buffer[length] = '\0';
}

}  // namespace

struct RecordFill::State {
    Reading reading;
    const Kind* kind;  // of the element begun last; null for one of no kind
    void* target;      // what its attributes fill; null when its entry was dropped
    size_t nextKey;    // where the search for its next attribute's key starts
};

RecordFill::~RecordFill() {
    if (state_ == nullptr) return;
    free_font_descriptor(FinishReading(&state_->reading));
    delete state_;
}

bool RecordFill::Start(int64_t bytesTotal) noexcept {
    state_ = new (std::nothrow) State{};
    if (state_ == nullptr || !StartReading(&state_->reading, bytesTotal)) return false;
    state_->reading.exactRoom = true;
    return true;
}

void RecordFill::Begin(DescriptorLineKind kind, int line, int64_t bytesLeft) noexcept {
    State& state = *state_;
    state.reading.bytesLeft = bytesLeft;
    state.kind = kind == LineKind::kNone ? nullptr : FindKind(kind);
    state.target = nullptr;
    state.nextKey = 0;
    if (observer_ != nullptr) observer_->Piece(line, std::string_view(), kind);
    if (state.kind == nullptr || state.reading.outOfMemory) return;
    MaybeObserver maybe{observer_};
    state.target = TargetOf(state.reading, maybe, kind);
}

void RecordFill::Text(std::string_view name, std::string_view value) noexcept {
    State& state = *state_;
    const Key* key = state.kind != nullptr ? FindKey(*state.kind, name) : nullptr;
    char text[kValueBuffer];
    CutValue(key, value, text);
    const bool stored = key != nullptr && state.target != nullptr && !state.reading.outOfMemory;
    if (stored) {
        if (key->value == Value::kNumber) *FieldOf(state.target, *key) = ParseNumber(text);
        if (key->value == Value::kList) ParseList(text, FieldOf(state.target, *key), key->slots);
        if (key->value == Value::kFileName) {
            StoreFileName(state.reading, static_cast<PageEntry*>(state.target), text);
        }
    }
    if (observer_ == nullptr) return;
    ObservedAttribute attribute{};
    attribute.kind = state.kind != nullptr ? state.kind->kind : LineKind::kNone;
    attribute.key = name;
    attribute.value = value.substr(0, size_t(kValueMax));
    attribute.valueCut = value.size() > size_t(kValueMax);
    attribute.field = key != nullptr ? key->field : nullptr;
    attribute.stored = stored;
    if (stored && key->value != Value::kFileName) {
        attribute.numberCount = key->slots;
        for (int i = 0; i < key->slots; ++i) attribute.numbers[i] = FieldOf(state.target, *key)[i];
    }
    observer_->Attribute(attribute);
}

void RecordFill::Attribute(const char* name, const char* value) noexcept {
    State& state = *state_;
    const Key* key = nullptr;
    if (state.kind != nullptr && observer_ == nullptr && state.target != nullptr) {
        // Writers give the keys in the order BMFont has them, which is the kind's: the search
        // starts after the key found last. A name of up to 8 characters is compared as the word
        // the key holds.
        size_t length = 0;  // counted up to 9: past 8 the name is compared as a string
        while (length <= 8 && name[length] != '\0') ++length;
        const uint64_t word = NameWord(name, length);
        const bool shortName = length <= 8;
        const size_t count = state.kind->keyCount;
        size_t i = state.nextKey < count ? state.nextKey : 0;
        for (size_t n = 0; n < count && key == nullptr; ++n) {
            const Key& candidate = state.kind->keys[i];
            i = i + 1 < count ? i + 1 : 0;
            if (shortName ? candidate.length == length && candidate.word == word
                          : candidate.length > 8 && strcmp(candidate.name, name) == 0) {
                key = &candidate;
                state.nextKey = i;
            }
        }
        if (key == nullptr) return;  // a key of no use, and nobody to tell
        if (key->value == Value::kNumber && !state.reading.outOfMemory) {
            *FieldOf(state.target, *key) = ParseDecimal<false, true>(value);
            return;
        }
    }
    Text(name, value);
}

void RecordFill::Number(std::string_view name, int32_t value) noexcept {
    State& state = *state_;
    const Key* key = state.kind != nullptr ? FindKey(*state.kind, name) : nullptr;
    if (observer_ != nullptr || key == nullptr || key->value != Value::kNumber) {
        // Told as its text, or a key the record holds in another shape.
        char text[16];
        snprintf(text, sizeof text, "%d", int(value));
        Text(name, text);
        return;
    }
    if (state.target != nullptr && !state.reading.outOfMemory) *FieldOf(state.target, *key) = value;
}

void RecordFill::End() noexcept {
    State& state = *state_;
    if (state.kind == nullptr || state.reading.outOfMemory) return;
    MaybeObserver maybe{observer_};
    FinishLine(state.reading, maybe, state.kind->kind);
}

int32_t RecordFill::Count(DescriptorTable table) const noexcept {
    const FontDescriptor* record = state_ != nullptr ? state_->reading.record : nullptr;
    if (record == nullptr) return 0;
    switch (table) {
        case DescriptorTable::kPages:
            return record->pageTable != nullptr ? record->pages : 0;
        case DescriptorTable::kChars:
            return record->charTable != nullptr ? record->charsCount : 0;
        case DescriptorTable::kKernings:
            break;
    }
    return record->kerningTable != nullptr ? record->kerningsCount : 0;
}

FontDescriptor* RecordFill::Finish() noexcept {
    if (state_ == nullptr) return nullptr;
    FontDescriptor* record = FinishReading(&state_->reading);
    delete state_;
    state_ = nullptr;
    return record;
}

void set_descriptor_failure(DescriptorFailure* failure, const char* format, ...) noexcept {
    if (failure == nullptr) return;
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(failure->reason, sizeof failure->reason, format, arguments);
    va_end(arguments);
}
