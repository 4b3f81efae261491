// BMFont's binary form: "BMF", a version byte, then blocks of a type byte, a little-endian
// uint32 size and that many bytes: 1 info, 2 common, 3 page names, 4 chars, 5 kerning pairs.
// Versions 1 to 3 are read; they differ only in their blocks: the info block has its outline
// byte from version 2 on, and a common block shorter than version 3's leaves the channel values
// 0. Blocks of other types are passed over.
//
// Each block's size is checked against what is left of the file, and against what its
// fields need, before anything of any block is read: a file whose blocks do not add up gives
// no record. A block fills the record as the text lines it stands for do (record_fill.h): the
// chars block is a "chars" line whose count is its entries, then a "char" line for each.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "descriptor/record_fill.h"
#include "descriptor/whole_forms.h"

namespace {

constexpr size_t kHeaderSize = 4;
constexpr size_t kBlockHeader = 5;
constexpr size_t kCharSize = 20;
// The form has no lines: a watcher hears of every block on line 1, the whole file.
constexpr int kLine = 1;
constexpr size_t kKerningSize = 10;

// Little-endian fields of one block whose size has been checked.
class Block {
  public:
    Block(const unsigned char* bytes, size_t size) : bytes_(bytes), size_(size) {}
    size_t size() const { return size_; }
    int32_t U8(size_t at) const { return bytes_[at]; }
    int32_t U16(size_t at) const { return int32_t(bytes_[at] | uint32_t{bytes_[at + 1]} << 8); }
    int32_t S16(size_t at) const { return int16_t(uint16_t(U16(at))); }
    // An id: a uint32, saturated at the largest int32 as the text form's numbers are.
    int32_t Id(size_t at) const {
        const uint32_t value = uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16;
        return value > uint32_t{INT32_MAX} ? INT32_MAX : int32_t(value);
    }
    // The NUL-ended text from `at`; false when the block ends first.
    bool Text(size_t at, std::string_view* text) const {
        const void* end = at < size_ ? memchr(bytes_ + at, 0, size_ - at) : nullptr;
        if (end == nullptr) return false;
        *text = std::string_view(reinterpret_cast<const char*>(bytes_ + at),
                                 size_t(static_cast<const unsigned char*>(end) - (bytes_ + at)));
        return true;
    }

  private:
    const unsigned char* bytes_;
    size_t size_;
};

// Windows character set numbers, as BMFont's text form names them.
const char* CharsetName(int32_t number) {
    switch (number) {
        case 0:
            return "ANSI";
        case 1:
            return "DEFAULT";
        case 2:
            return "SYMBOL";
        case 77:
            return "MAC";
        case 128:
            return "SHIFTJIS";
        case 129:
            return "HANGUL";
        case 130:
            return "JOHAB";
        case 134:
            return "GB2312";
        case 136:
            return "CHINESEBIG5";
        case 161:
            return "GREEK";
        case 162:
            return "TURKISH";
        case 163:
            return "VIETNAMESE";
        case 177:
            return "HEBREW";
        case 178:
            return "ARABIC";
        case 186:
            return "BALTIC";
        case 204:
            return "RUSSIAN";
        case 222:
            return "THAI";
        case 238:
            return "EASTEUROPE";
        case 255:
            return "OEM";
        default:
            return nullptr;
    }
}

class BinaryWalk {
  public:
    BinaryWalk(RecordFill& fill, int version, DescriptorFailure* failure)
        : fill_(fill), version_(version), failure_(failure) {}

    // Whether the block at byte `at` holds what its type needs; says why when it does not.
    bool Check(int type, const Block& block, size_t at) {
        at_ = at;
        std::string_view text;
        switch (type) {
            case 1: {
                const size_t fixed = version_ >= 2 ? 14 : 13;
                return (block.size() >= fixed && block.Text(fixed, &text)) || Short("info");
            }
            case 2:
                return block.size() >= 11 || Short("common");
            case 3:
                for (size_t name = 0; name < block.size(); name += text.size() + 1) {
                    if (!block.Text(name, &text)) return Short("pages");
                }
                return true;
            case 4:
                return WholeEntries(block, kCharSize, "chars");
            case 5:
                return WholeEntries(block, kKerningSize, "kerning pairs");
            default:
                return true;
        }
    }

    // Fills the record from a checked block, with `left` bytes of the file from its start on.
    void Fill(int type, const Block& block, size_t left) {
        left_ = int64_t(left);
        switch (type) {
            case 1:
                return Info(block);
            case 2:
                return Common(block);
            case 3:
                return Pages(block);
            case 4:
                return Entries(block, kCharSize, DescriptorLineKind::kChars,
                               DescriptorLineKind::kChar);
            case 5:
                return Entries(block, kKerningSize, DescriptorLineKind::kKernings,
                               DescriptorLineKind::kKerning);
            default:
                return;
        }
    }

  private:
    bool Short(const char* what) {
        set_descriptor_failure(failure_, "binary %s block at byte %u is cut short", what,
                               unsigned(at_));
        return false;
    }

    bool WholeEntries(const Block& block, size_t entrySize, const char* what) {
        if (block.size() % entrySize == 0) return true;
        set_descriptor_failure(failure_,
                               "binary %s block at byte %u holds %u bytes, not entries of %u", what,
                               unsigned(at_), unsigned(block.size()), unsigned(entrySize));
        return false;
    }

    void Info(const Block& block) {
        const size_t fixed = version_ >= 2 ? 14 : 13;
        std::string_view face;
        block.Text(fixed, &face);
        fill_.Begin(DescriptorLineKind::kInfo, kLine, left_);
        fill_.Text("face", face);
        fill_.Number("size", block.S16(0));
        const int32_t bits = block.U8(2);  // numbered from the top bit: 0 smooth, 1 unicode, ...
        fill_.Number("bold", (bits >> 4) & 1);
        fill_.Number("italic", (bits >> 5) & 1);
        const int32_t unicode = (bits >> 6) & 1;
        const char* charset = CharsetName(block.U8(3));
        char number[8];
        snprintf(number, sizeof number, "%d", int(block.U8(3)));
        fill_.Text("charset", unicode != 0 ? "" : charset != nullptr ? charset : number);
        fill_.Number("unicode", unicode);
        fill_.Number("stretchH", block.U16(4));
        fill_.Number("smooth", (bits >> 7) & 1);
        fill_.Number("aa", block.U8(6));
        char list[48];
        snprintf(list, sizeof list, "%d,%d,%d,%d", int(block.U8(7)), int(block.U8(8)),
                 int(block.U8(9)), int(block.U8(10)));
        fill_.Text("padding", list);
        // BMFont documents the spacing as unsigned, but fonts carry negative spacing in their
        // text form (Hiero writes -2), and a binary twin of one holds it as a signed byte.
        snprintf(list, sizeof list, "%d,%d", int(int8_t(block.U8(11))), int(int8_t(block.U8(12))));
        fill_.Text("spacing", list);
        if (version_ >= 2) fill_.Number("outline", block.U8(13));
        fill_.End();
    }

    void Common(const Block& block) {
        fill_.Begin(DescriptorLineKind::kCommon, kLine, left_);
        fill_.Number("lineHeight", block.U16(0));
        fill_.Number("base", block.U16(2));
        fill_.Number("scaleW", block.U16(4));
        fill_.Number("scaleH", block.U16(6));
        fill_.Number("pages", block.U16(8));
        // BMFont numbers these bits from the top one, so its "bit 7: packed" is the lowest; the
        // other bits are reserved and 0, so a top bit set by a writer that counted the other
        // way means packed too.
        fill_.Number("packed", (block.U8(10) & 0x81) != 0 ? 1 : 0);
        if (block.size() >= 15) {
            fill_.Number("alphaChnl", block.U8(11));
            fill_.Number("redChnl", block.U8(12));
            fill_.Number("greenChnl", block.U8(13));
            fill_.Number("blueChnl", block.U8(14));
        }
        fill_.End();
    }

    // A page line for each name, as the text twin has them after its common line, for the
    // pages the common block counts: a name takes as little as one byte, where a text line
    // takes five, so names past the count would let a small file make a large table.
    void Pages(const Block& block) {
        std::string_view name;
        const int32_t pages = fill_.Count(DescriptorTable::kPages);
        int32_t id = 0;
        for (size_t at = 0; at < block.size() && id < pages; at += name.size() + 1, ++id) {
            block.Text(at, &name);
            fill_.Begin(DescriptorLineKind::kPage, kLine, left_ - int64_t(at));
            fill_.Number("id", id);
            fill_.Text("file", name);
            fill_.End();
        }
    }

    void Entries(const Block& block, size_t entrySize, DescriptorLineKind count,
                 DescriptorLineKind entry) {
        const size_t entries = block.size() / entrySize;
        fill_.Begin(count, kLine, left_);
        fill_.Number("count", entries > size_t{INT32_MAX} ? INT32_MAX : int32_t(entries));
        fill_.End();
        for (size_t at = 0; at < block.size(); at += entrySize) {
            fill_.Begin(entry, kLine, left_ - int64_t(at));
            if (entry == DescriptorLineKind::kChar) {
                fill_.Number("id", block.Id(at));
                fill_.Number("x", block.U16(at + 4));
                fill_.Number("y", block.U16(at + 6));
                fill_.Number("width", block.U16(at + 8));
                fill_.Number("height", block.U16(at + 10));
                fill_.Number("xoffset", block.S16(at + 12));
                fill_.Number("yoffset", block.S16(at + 14));
                fill_.Number("xadvance", block.S16(at + 16));
                fill_.Number("page", block.U8(at + 18));
                fill_.Number("chnl", block.U8(at + 19));
            } else {
                fill_.Number("first", block.Id(at));
                fill_.Number("second", block.Id(at + 4));
                fill_.Number("amount", block.S16(at + 8));
            }
            fill_.End();
        }
    }

    RecordFill& fill_;
    int version_;
    DescriptorFailure* failure_;
    size_t at_ = 0;
    int64_t left_ = 0;
};

}  // namespace

FontDescriptor* read_binary_descriptor(const unsigned char* bytes, size_t length,
                                       DescriptorObserver* observer,
                                       DescriptorFailure* failure) noexcept {
    if (bytes == nullptr || length < kHeaderSize) return nullptr;
    const int version = bytes[3];
    if (version < 1 || version > 3) {
        set_descriptor_failure(failure, "binary BMFont of version %d: versions 1 to 3 are read",
                               version);
        return nullptr;
    }
    // Every block is checked before any fills the record, so that a file whose blocks do not
    // add up is refused holding nothing but its bytes: the tables a block's counts make could
    // otherwise be several times the file.
    RecordFill fill(observer);
    BinaryWalk walk(fill, version, failure);
    for (size_t at = kHeaderSize; at < length;) {
        if (length - at < kBlockHeader) {
            set_descriptor_failure(
                failure, "binary descriptor cut short in a block header at byte %u", unsigned(at));
            return nullptr;
        }
        const Block header(bytes + at, kBlockHeader);
        const int type = header.U8(0);
        const uint32_t size = uint32_t(header.U16(1)) | uint32_t(header.U16(3)) << 16;
        const size_t left = length - at - kBlockHeader;
        if (size > left) {
            set_descriptor_failure(failure,
                                   "binary block %d at byte %u claims %u bytes, %u are left", type,
                                   unsigned(at), unsigned(size), unsigned(left));
            return nullptr;
        }
        if (!walk.Check(type, Block(bytes + at + kBlockHeader, size), at)) return nullptr;
        at += kBlockHeader + size;
    }
    if (!fill.Start(int64_t(length))) return nullptr;
    for (size_t at = kHeaderSize; at < length;) {
        const Block header(bytes + at, kBlockHeader);
        const uint32_t size = uint32_t(header.U16(1)) | uint32_t(header.U16(3)) << 16;
        walk.Fill(header.U8(0), Block(bytes + at + kBlockHeader, size), length - at);
        at += kBlockHeader + size;
    }
    return fill.Finish();
}
