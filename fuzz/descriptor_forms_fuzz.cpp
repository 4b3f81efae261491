// The form test and the XML and binary readers on arbitrary bytes. The first byte steers: 0
// takes the rest as it is, whatever form its first bytes tell; 1 reads it as XML ("<" before
// it), 2 as UTF-16 XML (a byte-order mark before it), 3 as binary ("BMF" before it, its first
// byte the version). Each input is read as a file, from a source of unknown size that hands out
// its bytes one block at a time, and watched; all must agree. A read that gives no record says
// why (unless memory ran out); one that gives a record fills its tables within their counts;
// and the read holds at most 4 times the input and 64 KiB (the reader's first block is 64 KiB
// more) beyond what the record keeps.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "descriptor/descriptor_form.h"
#include "descriptor/descriptor_reader.h"
#include "fuzz/descriptor_listener.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string Steered(const uint8_t* data, size_t size) {
    const char* rest = reinterpret_cast<const char*>(data) + 1;
    const std::string body(rest, size - 1);
    switch (data[0] % 4) {
        case 1:
            return "<" + body;
        case 2:
            return "\xFF\xFE" + body;
        case 3:
            return "BMF" + body;
        default:
            return body;
    }
}

// What the record holds, in bytes, as the heap counts it (an allocation's own overhead aside).
int64_t RecordBytes(const FontDescriptor& record) {
    int64_t bytes = int64_t(sizeof record) + int64_t(record.pages) * int64_t(sizeof(PageEntry)) +
                    int64_t(record.charsCount) * int64_t(sizeof(CharEntry)) +
                    int64_t(record.kerningsCount) * int64_t(sizeof(KerningEntry));
    for (int32_t i = 0; i < record.pages; ++i) {
        if (record.pageTable[i].file != nullptr) {
            bytes += int64_t(std::strlen(record.pageTable[i].file)) + 1 + 32;
        }
    }
    return bytes;
}

void CheckRecord(const FontDescriptor& record, size_t size) {
    const int64_t most = static_cast<int64_t>(size / 4) + 1;
    fuzz::Check(record.pages <= most && record.charsCount <= most && record.kerningsCount <= most,
                "a table larger than the input could fill");
    fuzz::Check(record.pages <= 0 || record.pageTable != nullptr, "pages without a table");
    fuzz::Check(record.charsCount <= 0 || record.charTable != nullptr, "chars without a table");
    fuzz::Check(record.kerningsCount <= 0 || record.kerningTable != nullptr,
                "kernings without a table");
    volatile int64_t sink = 0;
    for (int32_t i = 0; i < record.pages; ++i) {
        const PageEntry& page = record.pageTable[i];
        if (page.file != nullptr) {
            fuzz::Check(std::strlen(page.file) <= 511, "a page name longer than a value can be");
        }
        sink = sink + page.id;
    }
    for (int32_t i = 0; i < record.charsCount; ++i) sink = sink + record.charTable[i].id;
    for (int32_t i = 0; i < record.kerningsCount; ++i) sink = sink + record.kerningTable[i].amount;
}

bool Same(const FontDescriptor* a, const FontDescriptor* b) {
    if ((a == nullptr) != (b == nullptr)) return false;
    if (a == nullptr) return true;
    if (a->pages != b->pages || a->charsCount != b->charsCount ||
        a->kerningsCount != b->kerningsCount || a->lineHeight != b->lineHeight ||
        std::memcmp(a->padding, b->padding, sizeof a->padding) != 0) {
        return false;
    }
    for (int32_t i = 0; i < a->pages; ++i) {
        const PageEntry& x = a->pageTable[i];
        const PageEntry& y = b->pageTable[i];
        if (x.id != y.id || (x.file == nullptr) != (y.file == nullptr)) return false;
        if (x.file != nullptr && std::strcmp(x.file, y.file) != 0) return false;
    }
    return (a->charsCount == 0 || std::memcmp(a->charTable, b->charTable,
                                              sizeof(CharEntry) * size_t(a->charsCount)) == 0) &&
           (a->kerningsCount == 0 ||
            std::memcmp(a->kerningTable, b->kerningTable,
                        sizeof(KerningEntry) * size_t(a->kerningsCount)) == 0);
}

struct Blocks {
    const std::string* bytes;
    size_t at;
    static size_t Read(void* context, char* buffer, size_t length, bool* /*failed*/) {
        Blocks& blocks = *static_cast<Blocks*>(context);
        const size_t n = std::min(length, blocks.bytes->size() - blocks.at);
        if (n > 0) std::memcpy(buffer, blocks.bytes->data() + blocks.at, n);
        blocks.at += n;
        return n;
    }
};

struct FileRead {
    FontDescriptor* record;
    DescriptorFailure failure;
};

void Load(void* context) {
    FileRead* read = static_cast<FileRead*>(context);
    read->record = load_font_descriptor("descriptor.fnt", &read->failure);
}

constexpr int64_t kFixedBytes = (int64_t{64} << 10) * 2 + 16 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::EnterWorkFolder();
    const std::string bytes = Steered(data, size);
    const DescriptorForm form = descriptor_form(bytes.data(), bytes.size());
    fuzz::Check(form == descriptor_form(bytes.data(), std::min<size_t>(bytes.size(), 4096)),
                "the form depends on more than the first 4 KiB");

    fuzz::WriteBytes("descriptor.fnt", reinterpret_cast<const uint8_t*>(bytes.data()),
                     bytes.size());
    FileRead file{nullptr, {}};
    const int64_t peak = fuzz::PeakHeapDuring(Load, &file);
    if (file.record != nullptr) CheckRecord(*file.record, bytes.size());
    if (form == DescriptorForm::kText) {
        // The text form's own target reads these; here only that they read at all.
        fuzz::Check(file.record != nullptr, "a text file gave no record");
        free_font_descriptor(file.record);
        return 0;
    }
    fuzz::Check(file.record != nullptr || file.failure.reason[0] != '\0',
                "a descriptor that did not read said nothing of why");
    const int64_t kept = file.record != nullptr ? RecordBytes(*file.record) : 0;
    // The record's tables grow by half: while one grows, it and its copy are held.
    fuzz::Check(peak <= kFixedBytes + 4 * int64_t(bytes.size()) + 3 * kept,
                "the read held more than 4 times the input beyond the record");

    Blocks blocks{&bytes, 0};
    const DescriptorSource unsized{&blocks, Blocks::Read, 0};
    DescriptorFailure failure{};
    fuzz::Listener listener;
    FontDescriptor* watched = read_font_descriptor_observed(&unsized, &listener, &failure);
    fuzz::Check(Same(file.record, watched), "a source of unknown size, watched, read otherwise");
    fuzz::Check(std::strcmp(failure.reason, file.failure.reason) == 0,
                "a source of unknown size failed otherwise");
    free_font_descriptor(watched);
    free_font_descriptor(file.record);
    return 0;
}
