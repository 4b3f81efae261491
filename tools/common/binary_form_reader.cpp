// BMFont's binary form: "BMF", a version byte, then blocks of a type byte, a little-endian
// int32 size and that many bytes: 1 info, 2 common, 3 pages, 4 chars, 5 kerning pairs.
// Version 3 is read; versions 1 and 2 differ only in their blocks: the info block has its
// outline byte from version 2 on, and a common block shorter than version 3's leaves the
// channel values 0. Blocks of other types are passed over.
#include <cstdint>
#include <string>

#include "tools/common/font_builder.h"
#include "tools/common/font_reader.h"
#include "tools/common/tool_error.h"

namespace {

constexpr size_t kCharSize = 20;
constexpr size_t kKerningSize = 10;

// Little-endian fields of one block; reads past its end are a bug of this file, not of the
// font, since every block's size is checked before its fields are read.
class Block {
  public:
    Block(const unsigned char* bytes, size_t size) : bytes_(bytes), size_(size) {}
    size_t size() const { return size_; }
    uint32_t U8(size_t at) const { return bytes_[at]; }
    uint32_t U16(size_t at) const { return bytes_[at] | uint32_t{bytes_[at + 1]} << 8; }
    int32_t S16(size_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
    // A NUL-terminated string from `at`; false when the block ends first.
    bool String(size_t at, std::string* text, size_t* next) const {
        for (size_t end = at; end < size_; ++end) {
            if (bytes_[end] == 0) {
                text->assign(reinterpret_cast<const char*>(bytes_ + at), end - at);
                *next = end + 1;
                return true;
            }
        }
        return false;
    }

  private:
    const unsigned char* bytes_;
    size_t size_;
};

int32_t Id(uint32_t value) { return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value); }

// Windows character set numbers, as BMFont's text form names them.
std::string CharsetName(uint32_t number) {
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
            return std::to_string(number);
    }
}

class BinaryReader {
  public:
    BinaryReader(const std::string& name, uint32_t version) : name_(name), version_(version) {}

    void Read(uint32_t type, const Block& block) {
        switch (type) {
            case 1:
                return Info(block);
            case 2:
                return Common(block);
            case 3:
                return Pages(block);
            case 4:
                return Chars(block);
            case 5:
                return Kernings(block);
            default:
                return;
        }
    }

    FontBuilder& builder() { return builder_; }

  private:
    [[noreturn]] void Short(const char* what) const {
        throw ToolError(name_ + " is cut short: its " + what + " block is incomplete");
    }

    void Info(const Block& block) {
        const size_t fixed = version_ >= 2 ? 14 : 13;
        if (block.size() < fixed) Short("info");
        BmFont& font = builder_.font();
        font.size = block.S16(0);
        const uint32_t bits = block.U8(2);  // numbered from the top bit: 0 smooth, 1 unicode, ...
        font.smooth = (bits >> 7) & 1;
        font.unicode = (bits >> 6) & 1;
        font.italic = (bits >> 5) & 1;
        font.bold = (bits >> 4) & 1;
        font.charset = font.unicode != 0 ? "" : CharsetName(block.U8(3));
        font.stretchH = static_cast<int32_t>(block.U16(4));
        font.aa = static_cast<int32_t>(block.U8(6));
        for (size_t i = 0; i < 4; ++i) font.padding[i] = static_cast<int32_t>(block.U8(7 + i));
        for (size_t i = 0; i < 2; ++i) font.spacing[i] = static_cast<int32_t>(block.U8(11 + i));
        if (version_ >= 2) font.outline = static_cast<int32_t>(block.U8(13));
        size_t next = 0;
        if (!block.String(fixed, &font.face, &next)) Short("info");
    }

    void Common(const Block& block) {
        if (block.size() < 11) Short("common");
        builder_.SawCommon();
        BmFont& font = builder_.font();
        font.lineHeight = static_cast<int32_t>(block.U16(0));
        font.base = static_cast<int32_t>(block.U16(2));
        font.scaleW = static_cast<int32_t>(block.U16(4));
        font.scaleH = static_cast<int32_t>(block.U16(6));
        // BMFont numbers these bits from the top one, so its "bit 7: packed" is the lowest; the
        // other bits are reserved and 0, so a top bit set by a writer that counted the other
        // way means packed too.
        font.packed = (block.U8(10) & 0x81) != 0 ? 1 : 0;
        if (block.size() >= 15) {
            font.alphaChnl = static_cast<int32_t>(block.U8(11));
            font.redChnl = static_cast<int32_t>(block.U8(12));
            font.greenChnl = static_cast<int32_t>(block.U8(13));
            font.blueChnl = static_cast<int32_t>(block.U8(14));
        }
    }

    void Pages(const Block& block) {
        for (size_t at = 0; at < block.size();) {
            std::string file;
            if (!block.String(at, &file, &at)) Short("pages");
            builder_.pages().emplace_back(static_cast<int32_t>(builder_.pages().size()), file);
        }
    }

    void Chars(const Block& block) {
        if (block.size() % kCharSize != 0) Short("chars");
        for (size_t at = 0; at < block.size(); at += kCharSize) {
            builder_.font().chars.push_back(CharEntry{
                Id(block.U32(at)), static_cast<int32_t>(block.U16(at + 4)),
                static_cast<int32_t>(block.U16(at + 6)), static_cast<int32_t>(block.U16(at + 8)),
                static_cast<int32_t>(block.U16(at + 10)), block.S16(at + 12), block.S16(at + 14),
                block.S16(at + 16), static_cast<int32_t>(block.U8(at + 18)),
                static_cast<int32_t>(block.U8(at + 19))});
        }
    }

    void Kernings(const Block& block) {
        if (block.size() % kKerningSize != 0) Short("kerning pairs");
        for (size_t at = 0; at < block.size(); at += kKerningSize) {
            builder_.font().kernings.push_back(
                KerningEntry{Id(block.U32(at)), Id(block.U32(at + 4)), block.S16(at + 8)});
        }
    }

    const std::string& name_;
    uint32_t version_;
    FontBuilder builder_;
};

}  // namespace

SourceFont ReadBinaryForm(const std::string& bytes, const std::string& name) {
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 4 || bytes.compare(0, 3, "BMF") != 0) {
        throw ToolError(name + " is cut short: it ends inside the binary header");
    }
    const uint32_t version = data[3];
    if (version < 1 || version > 3) {
        throw ToolError(name + " is binary BMFont version " + std::to_string(version) +
                        "; versions 1 to 3 can be read");
    }
    BinaryReader reader(name, version);
    for (size_t at = 4; at < bytes.size();) {
        if (bytes.size() - at < 5) {
            throw ToolError(name + " is cut short: it ends inside a block header at byte " +
                            std::to_string(at));
        }
        const Block header(data + at, 5);
        const uint32_t type = header.U8(0);
        const uint64_t size = header.U32(1);
        at += 5;
        if (size > bytes.size() - at) {
            throw ToolError(name + " is cut short: block " + std::to_string(type) + " at byte " +
                            std::to_string(at - 5) + " needs " + std::to_string(size) + " bytes, " +
                            std::to_string(bytes.size() - at) + " are left");
        }
        reader.Read(type, Block(data + at, static_cast<size_t>(size)));
        at += static_cast<size_t>(size);
    }
    return reader.builder().Finish(FontForm::kBinary, name);
}
