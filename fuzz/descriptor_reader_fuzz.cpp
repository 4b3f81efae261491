// The descriptor reader on arbitrary bytes: once as a file through load_font_descriptor, once
// watched by an observer (which must change nothing it reads), and once line by line through
// parse_descriptor_line, each line in a heap buffer of exactly its own size so that a read past
// its end is caught. Bytes that begin as an XML or binary descriptor may give no record; the
// descriptor_forms target reads those.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "descriptor/descriptor_form.h"
#include "descriptor/descriptor_reader.h"
#include "fuzz/descriptor_listener.h"
#include "fuzz/fuzz_support.h"

namespace {

// Reads every entry that the record's counts promise, the way the loaded font does: a count
// beyond its table is a read outside it. No table may hold more entries than lines of the file
// could have filled (an entry line takes at least four bytes).
void CheckRecord(const FontDescriptor& descriptor, size_t fileSize) {
    const int64_t most = static_cast<int64_t>(fileSize / 4);
    fuzz::Check(descriptor.pages <= most && descriptor.charsCount <= most &&
                    descriptor.kerningsCount <= most,
                "a table larger than the file could fill");
    fuzz::Check(descriptor.pages <= 0 || descriptor.pageTable != nullptr, "pages without a table");
    fuzz::Check(descriptor.charsCount <= 0 || descriptor.charTable != nullptr,
                "chars without a table");
    fuzz::Check(descriptor.kerningsCount <= 0 || descriptor.kerningTable != nullptr,
                "kernings without a table");

    volatile int64_t sink = 0;
    for (int32_t i = 0; i < descriptor.pages; ++i) {
        const PageEntry& page = descriptor.pageTable[i];
        sink = sink + page.id;
        if (page.file != nullptr) {
            const size_t length = std::strlen(page.file);
            fuzz::Check(length <= 511, "a file name longer than a value can be");
            sink = sink + static_cast<int64_t>(length);
        }
    }
    for (int32_t i = 0; i < descriptor.charsCount; ++i) {
        const CharEntry& glyph = descriptor.charTable[i];
        sink = sink + glyph.id + glyph.x + glyph.width + glyph.page + glyph.chnl;
    }
    for (int32_t i = 0; i < descriptor.kerningsCount; ++i) {
        const KerningEntry& pair = descriptor.kerningTable[i];
        sink = sink + pair.first + pair.second + pair.amount;
    }
}

// The reader's own memory: its line block and the record. Beyond those, no descriptor may make
// it hold more than a small multiple of the file's size.
constexpr int64_t kReaderFixedBytes = 128 * 1024;
constexpr int64_t kReaderFactor = 16;

void Load(void* descriptor) {
    *static_cast<FontDescriptor**>(descriptor) = load_font_descriptor("descriptor.fnt");
}

void ReadAsFile(const uint8_t* data, size_t size) {
    fuzz::WriteBytes("descriptor.fnt", data, size);
    FontDescriptor* descriptor = nullptr;
    const int64_t peak = fuzz::PeakHeapDuring(Load, &descriptor);
    const bool text =
        descriptor_form(reinterpret_cast<const char*>(data), size) == DescriptorForm::kText;
    fuzz::Check(descriptor != nullptr || !text, "a text file that opens yields no record");
    fuzz::Check(peak <= kReaderFixedBytes + kReaderFactor * static_cast<int64_t>(size),
                "the reader held more than 16 times the file");
    if (descriptor == nullptr) return;
    CheckRecord(*descriptor, size);
    free_font_descriptor(descriptor);
}

bool SameTables(const FontDescriptor& a, const FontDescriptor& b) {
    if (a.pages != b.pages || a.charsCount != b.charsCount || a.kerningsCount != b.kerningsCount ||
        a.lineHeight != b.lineHeight || a.size != b.size) {
        return false;
    }
    for (int32_t i = 0; i < a.pages; ++i) {
        const PageEntry& x = a.pageTable[i];
        const PageEntry& y = b.pageTable[i];
        if (x.id != y.id || (x.file == nullptr) != (y.file == nullptr)) return false;
        if (x.file != nullptr && std::strcmp(x.file, y.file) != 0) return false;
    }
    return (a.charsCount == 0 ||
            std::memcmp(a.charTable, b.charTable, sizeof(CharEntry) * size_t(a.charsCount)) == 0) &&
           (a.kerningsCount == 0 ||
            std::memcmp(a.kerningTable, b.kerningTable,
                        sizeof(KerningEntry) * size_t(a.kerningsCount)) == 0);
}

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at;
    static size_t Read(void* context, char* buffer, size_t length, bool* /*failed*/) {
        Bytes& bytes = *static_cast<Bytes*>(context);
        const size_t n = std::min(length, bytes.size - bytes.at);
        if (n > 0) std::memcpy(buffer, bytes.data + bytes.at, n);
        bytes.at += n;
        return n;
    }
};

// Beside the file that ReadAsFile wrote, the same bytes as a source, watched.
void ReadWatched(const uint8_t* data, size_t size) {
    FontDescriptor* plain = load_font_descriptor("descriptor.fnt");
    Bytes bytes{data, size, 0};
    const DescriptorSource source{&bytes, Bytes::Read, static_cast<int64_t>(size)};
    fuzz::Listener listener;
    FontDescriptor* watched = read_font_descriptor_observed(&source, &listener);
    fuzz::Check((plain != nullptr) == (watched != nullptr), "being watched changed the outcome");
    fuzz::Check(plain == nullptr || SameTables(*plain, *watched),
                "being watched changed what was read");
    free_font_descriptor(plain);
    free_font_descriptor(watched);
}

// Lines as the input cuts them at LF, each with its LF; what follows a NUL inside a line is
// past the line's end for parse_descriptor_line.
void ReadLineByLine(const uint8_t* data, size_t size) {
    DescriptorParse* parse = begin_descriptor_parse(0);
    fuzz::Check(parse != nullptr, "no read could begin");
    size_t start = 0;
    while (start < size) {
        const void* lineFeed = std::memchr(data + start, '\n', size - start);
        const size_t end =
            lineFeed != nullptr ? size_t(static_cast<const uint8_t*>(lineFeed) - data) + 1 : size;
        const size_t length = end - start;
        std::unique_ptr<char[]> line(new char[length + 1]);
        std::memcpy(line.get(), data + start, length);
        line[length] = '\0';
        // As the file reader tells it: how much is still to come bounds the tables.
        parse_descriptor_line(parse, line.get(), static_cast<int64_t>(size - end));
        start = end;
    }
    FontDescriptor* descriptor = finish_descriptor_parse(parse);
    fuzz::Check(descriptor != nullptr, "a read fed by lines yields no record");
    CheckRecord(*descriptor, size);
    free_font_descriptor(descriptor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnterWorkFolder();
    ReadAsFile(data, size);
    ReadWatched(data, size);
    ReadLineByLine(data, size);
    return 0;
}
