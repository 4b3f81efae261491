// BMFont's XML form: <font> holding <info>, <common>, <pages> of <page>, <chars> of <char> and
// <kernings> of <kerning>. Each element fills the record as the text line of its name does
// (record_fill.h); names are matched exactly, as XML has them.
//
// pugixml parses the document in place into its compact tree. Everything the read holds (the
// input, the index of its line ends, pugixml's tree) is counted against 4 times the input's
// size and 64 KiB, so no document of any shape (nested elements, attributes without end, a
// DOCTYPE) holds more: pugixml's allocations past that fail, and so does the read. pugixml
// expands no entities but the five predefined ones and character references, so no entity
// grows a document.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>

#include "descriptor/record_fill.h"
#include "descriptor/whole_forms.h"

namespace {

constexpr size_t kMemorySlack = size_t{64} << 10;

// The memory pugixml may still take in the read in progress. The engine, the tools and the
// tests read descriptors from one thread, so one read at a time uses it.
struct Budget {
    size_t left;
};
Budget* gBudget = nullptr;

// Each allocation carries its size and whether it was counted, in a header that keeps the
// alignment malloc gives.
constexpr size_t kHeader = 16;

void* Allocate(size_t size) {
    if (size > SIZE_MAX - kHeader) return nullptr;
    const size_t total = size + kHeader;
    Budget* budget = gBudget;
    if (budget != nullptr && total > budget->left) return nullptr;
    unsigned char* block = static_cast<unsigned char*>(malloc(total));
    if (block == nullptr) return nullptr;
    const size_t counted = budget != nullptr ? total : 0;
    memcpy(block, &counted, sizeof counted);
    if (budget != nullptr) budget->left -= total;
    return block + kHeader;
}

void Deallocate(void* pointer) {
    if (pointer == nullptr) return;
    unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
    size_t counted = 0;
    memcpy(&counted, block, sizeof counted);
    if (gBudget != nullptr) gBudget->left += counted;
    free(block);
}

// Where each line starts, as one bit per byte that is an LF, so that pugixml's offsets (in a
// buffer it has changed in place) turn into line numbers. Lines are asked for in rising order;
// each count goes on from the one before.
class LineEnds {
  public:
    ~LineEnds() { free(words_); }

    bool Build(const char* bytes, size_t length) {
        words_ = static_cast<uint64_t*>(calloc(length / 64 + 1, sizeof(uint64_t)));
        if (words_ == nullptr) return false;
        length_ = length;
        for (const char* at = bytes;
             (at = static_cast<const char*>(memchr(at, '\n', length - size_t(at - bytes)))) !=
             nullptr;
             ++at) {
            const size_t offset = size_t(at - bytes);
            words_[offset / 64] |= uint64_t{1} << (offset % 64);
        }
        return true;
    }

    static size_t Bytes(size_t length) { return (length / 64 + 1) * sizeof(uint64_t); }

    // The line (from 1) of the byte at offset.
    int LineAt(size_t offset) {
        if (offset > length_) offset = length_;
        if (offset < offset_) {
            offset_ = 0;
            line_ = 1;
        }
        while (offset_ < offset) {
            const size_t word = offset_ / 64;
            const size_t from = offset_ % 64;
            const size_t to = word == offset / 64 ? offset % 64 : 64;
            uint64_t bits = words_[word] >> from;
            if (to - from < 64) bits &= (uint64_t{1} << (to - from)) - 1;
            line_ += size_t(__builtin_popcountll(bits));
            offset_ += to - from;
        }
        return line_ > INT32_MAX ? INT32_MAX : int(line_);
    }

  private:
    uint64_t* words_ = nullptr;
    size_t length_ = 0;
    size_t offset_ = 0;
    size_t line_ = 1;
};

// UTF-16 after its byte-order mark, as UTF-8 (malloc'd, with a byte to spare); null when a
// surrogate has no pair or the input ends inside a code unit, and then `failure` says where.
char* Utf8OfUtf16(const unsigned char* in, size_t length, bool bigEndian, size_t* outLength,
                  DescriptorFailure* failure) {
    char* out = static_cast<char*>(malloc(length / 2 * 3 + 1));
    if (out == nullptr) return nullptr;
    auto unit = [in, bigEndian](size_t at) -> uint32_t {
        return bigEndian ? uint32_t{in[at]} << 8 | in[at + 1] : uint32_t{in[at + 1]} << 8 | in[at];
    };
    size_t written = 0;
    int line = 1;
    for (size_t at = 2; at < length; at += 2) {
        if (length - at < 2) {
            free(out);
            set_descriptor_failure(failure, "UTF-16 XML cut inside a character at line %d", line);
            return nullptr;
        }
        uint32_t code = unit(at);
        if (code >= 0xD800 && code <= 0xDFFF) {
            const bool paired = code <= 0xDBFF && length - at >= 4 && unit(at + 2) >= 0xDC00 &&
                                unit(at + 2) <= 0xDFFF;
            if (!paired) {
                free(out);
                set_descriptor_failure(failure, "UTF-16 XML with an unpaired surrogate at line %d",
                                       line);
                return nullptr;
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        }
        if (code == '\n') ++line;
        unsigned char* o = reinterpret_cast<unsigned char*>(out + written);
        if (code < 0x80) {
            o[0] = static_cast<unsigned char>(code);
            written += 1;
        } else if (code < 0x800) {
            o[0] = static_cast<unsigned char>(0xC0 | code >> 6);
            o[1] = static_cast<unsigned char>(0x80 | (code & 0x3F));
            written += 2;
        } else if (code < 0x10000) {
            o[0] = static_cast<unsigned char>(0xE0 | code >> 12);
            o[1] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            o[2] = static_cast<unsigned char>(0x80 | (code & 0x3F));
            written += 3;
        } else {
            o[0] = static_cast<unsigned char>(0xF0 | code >> 18);
            o[1] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            o[2] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            o[3] = static_cast<unsigned char>(0x80 | (code & 0x3F));
            written += 4;
        }
    }
    *outLength = written;
    return out;
}

// Of the elements of a kind, and of those that hold the entries (groups), by name. The entry
// elements come by the thousand: the first letter decides most of it.
DescriptorLineKind KindOfElement(const char* name, bool* group) {
    *group = false;
    switch (name[0]) {
        case 'c':
            if (strcmp(name, "char") == 0) return DescriptorLineKind::kChar;
            if (strcmp(name, "chars") == 0) return *group = true, DescriptorLineKind::kChars;
            if (strcmp(name, "common") == 0) return DescriptorLineKind::kCommon;
            break;
        case 'k':
            if (strcmp(name, "kerning") == 0) return DescriptorLineKind::kKerning;
            if (strcmp(name, "kernings") == 0) return *group = true, DescriptorLineKind::kKernings;
            break;
        case 'p':
            if (strcmp(name, "page") == 0) return DescriptorLineKind::kPage;
            *group = strcmp(name, "pages") == 0;
            break;
        case 'i':
            if (strcmp(name, "info") == 0) return DescriptorLineKind::kInfo;
            break;
        default:
            break;
    }
    return DescriptorLineKind::kNone;
}

class XmlWalk {
  public:
    XmlWalk(RecordFill& fill, LineEnds& lines, const char* bytes, size_t length, bool watched)
        : fill_(fill), lines_(lines), bytes_(bytes), length_(length), watched_(watched) {}

    // An element under <font> (depth 1) or under one of its groups (depth 2); nothing deeper
    // is read.
    void Element(const pugi::xml_node& node, int depth) {
        const char* name = node.name();
        bool group = false;
        const DescriptorLineKind kind = KindOfElement(name, &group);
        if (kind != DescriptorLineKind::kNone || watched_) {
            // Parsed in place, the name lies in the input, just after the element's "<".
            const size_t offset =
                name > bytes_ && name <= bytes_ + length_ ? size_t(name - 1 - bytes_) : 0;
            const int line = watched_ ? lines_.LineAt(offset) : 0;
            fill_.Begin(kind, line, int64_t(length_ - offset));
            for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                fill_.Attribute(attribute.name(), attribute.value());
            }
            fill_.End();
        }
        if (depth == 1 && group) {
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                if (child.type() == pugi::node_element) Element(child, 2);
            }
        }
    }

  private:
    RecordFill& fill_;
    LineEnds& lines_;
    const char* bytes_;
    size_t length_;
    bool watched_;
};

// "Start-end tags mismatch" reads "start-end tags mismatch" after a colon.
void SetParseFailure(DescriptorFailure* failure, const pugi::xml_parse_result& result, int line) {
    char description[96];
    snprintf(description, sizeof description, "%s", result.description());
    if (description[0] >= 'A' && description[0] <= 'Z') description[0] = char(description[0] + 32);
    set_descriptor_failure(failure, "not well-formed XML at line %d: %s", line, description);
}

FontDescriptor* ReadDocument(char* bytes, size_t length, size_t budgetBytes,
                             DescriptorObserver* observer, DescriptorFailure* failure) {
    LineEnds lines;
    if (!lines.Build(bytes, length)) return nullptr;
    const size_t held = length + 1 + LineEnds::Bytes(length);
    Budget budget{budgetBytes > held ? budgetBytes - held : 0};
    pugi::set_memory_management_functions(Allocate, Deallocate);
    gBudget = &budget;
    FontDescriptor* record = nullptr;
    {
        pugi::xml_document document;
        const pugi::xml_parse_result result =
            document.load_buffer_inplace(bytes, length, pugi::parse_escapes, pugi::encoding_utf8);
        const pugi::xml_node root = document.document_element();
        if (result.status == pugi::status_out_of_memory) {
            set_descriptor_failure(failure,
                                   "XML whose elements take more memory than 4 times its size");
        } else if (!result) {
            SetParseFailure(failure, result, lines.LineAt(size_t(result.offset)));
        } else if (!root || strcmp(root.name(), "font") != 0) {
            set_descriptor_failure(failure, "XML without a <font> element: no BMFont descriptor");
        } else {
            RecordFill fill(observer);
            if (fill.Start(int64_t(length))) {
                XmlWalk walk(fill, lines, bytes, length, observer != nullptr);
                for (pugi::xml_node child = root.first_child(); child;
                     child = child.next_sibling()) {
                    if (child.type() == pugi::node_element) walk.Element(child, 1);
                }
                record = fill.Finish();
            }
        }
    }
    gBudget = nullptr;
    return record;
}

}  // namespace

FontDescriptor* read_xml_descriptor(char* bytes, size_t length, DescriptorObserver* observer,
                                    DescriptorFailure* failure) noexcept {
    const size_t budget = length / 4 < SIZE_MAX / 16 ? length * 4 + kMemorySlack : SIZE_MAX;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
    const bool littleEndian = length >= 2 && in[0] == 0xFF && in[1] == 0xFE;
    const bool bigEndian = length >= 2 && in[0] == 0xFE && in[1] == 0xFF;
    if (littleEndian || bigEndian) {
        size_t utf8Length = 0;
        char* utf8 = Utf8OfUtf16(in, length, bigEndian, &utf8Length, failure);
        free(bytes);
        if (utf8 == nullptr) return nullptr;
        bytes = utf8;
        length = utf8Length;
    }
    FontDescriptor* record = ReadDocument(bytes, length, budget, observer, failure);
    free(bytes);
    return record;
}
