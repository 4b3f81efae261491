/*
 * Turns a descriptor record into the bytes of its XML or binary form. XmlTwin strings together
 * attributes and escaped names, and its text can go on through Utf16; BinaryTwin packs numbers
 * into blocks, each behind its type and size. Both leave out the section of a table that is null.
 * Ask FitsBinary before BinaryTwin, because the packing drops high bits without a word.
 */
#include "support/form_twins.h"

#include <cstdint>
#include <cstring>

namespace testing_support {

namespace {

// Reads the source once and appends to a second string, so the ampersand of an entity just written
// is not escaped again: a&b gives a&amp;b.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The leading space lets calls be chained straight after an element's name: key id with value 7
// gives id="7" with a space before it.
std::string Attribute(const char* key, int32_t value) {
    return std::string(" ") + key + "=\"" + std::to_string(value) + "\"";
}

// Lowest byte first. A negative number cast to uint32_t keeps its two's complement, so -2 in two
// bytes is FE FF. Bytes above the given count are dropped.
void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// The size counts the contents alone, not the type byte or the four size bytes before them.
void PutBlock(std::string& out, int type, const std::string& block) {
    out += char(type);
    Put(out, uint32_t(block.size()), 4);
    out += block;
}

bool Within(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

}  // namespace

std::string PlainPageName(const char* value) {
    if (value == nullptr) return "";
    const size_t length = strlen(value);
    // The length test keeps a lone quote from serving as both the opening and the closing one,
    // where length - 2 would wrap round. One pair is taken off at most.
    if (length >= 2 && value[0] == '"' && value[length - 1] == '"') {
        return std::string(value + 1, length - 2);
    }
    return value;
}

std::string XmlTwin(const FontDescriptor& r) {
    // The face is fixed text, not a value of the record, and brings an entity even when no page
    // name needs one.
    std::string out = "<?xml version=\"1.0\"?>\n<font>\n  <info face=\"Twin &amp; Co\"";
    out += Attribute("size", r.size) + Attribute("bold", r.bold) + Attribute("italic", r.italic);
    out += " charset=\"\"" + Attribute("unicode", r.unicode) + Attribute("stretchH", r.stretchH);
    out += Attribute("smooth", r.smooth) + Attribute("aa", r.aa);
    out += " padding=\"" + std::to_string(r.padding[0]) + "," + std::to_string(r.padding[1]) + "," +
           std::to_string(r.padding[2]) + "," + std::to_string(r.padding[3]) + "\"";
    out += " spacing=\"" + std::to_string(r.spacing[0]) + "," + std::to_string(r.spacing[1]) +
           "\"" + Attribute("outline", r.outline) + "/>\n";
    // Without a common line the text twin has no page table, and every common value is 0.
    if (r.pageTable != nullptr) {
        out += "  <common" + Attribute("lineHeight", r.lineHeight) + Attribute("base", r.base);
        out += Attribute("scaleW", r.scaleW) + Attribute("scaleH", r.scaleH);
        out += Attribute("pages", r.pages) + Attribute("packed", r.packed);
        out += Attribute("alphaChnl", r.alphaChnl) + Attribute("redChnl", r.redChnl);
        out += Attribute("greenChnl", r.greenChnl) + Attribute("blueChnl", r.blueChnl) + "/>\n";
        out += "  <pages>\n";
        for (int32_t i = 0; i < r.pages; ++i) {
            const PageEntry& page = r.pageTable[i];
            out += "    <page" + Attribute("id", page.id);
            // A null name leaves the attribute out, which keeps it apart from an empty name,
            // written as file="".
            if (page.file != nullptr) out += " file=\"" + Escaped(PlainPageName(page.file)) + "\"";
            out += " />\n";
        }
        out += "  </pages>\n";
    }
    // The pointer decides, not the count: a table that is present but empty still gets its
    // element, with count="0".
    if (r.charTable != nullptr) {
        out += "  <chars" + Attribute("count", r.charsCount) + ">\n";
        for (int32_t i = 0; i < r.charsCount; ++i) {
            const CharEntry& c = r.charTable[i];
            out += "    <char" + Attribute("id", c.id) + Attribute("x", c.x) + Attribute("y", c.y);
            out += Attribute("width", c.width) + Attribute("height", c.height);
            out += Attribute("xoffset", c.xoffset) + Attribute("yoffset", c.yoffset);
            out += Attribute("xadvance", c.xadvance) + Attribute("page", c.page);
            out += Attribute("chnl", c.chnl) + " />\n";
        }
        out += "  </chars>\n";
    }
    if (r.kerningTable != nullptr) {
        out += "  <kernings" + Attribute("count", r.kerningsCount) + ">\n";
        for (int32_t i = 0; i < r.kerningsCount; ++i) {
            const KerningEntry& k = r.kerningTable[i];
            out += "    <kerning" + Attribute("first", k.first) + Attribute("second", k.second) +
                   Attribute("amount", k.amount) + " />\n";
        }
        out += "  </kernings>\n";
    }
    return out + "</font>\n";
}

std::string Utf16(const std::string& utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    auto unit = [&](uint32_t u) {
        const char high = char(u >> 8), low = char(u & 0xFF);
        // The braces make a string of exactly two characters, so the zero byte in the unit of an
        // ASCII character is kept.
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone gives the length, so the input must be valid UTF-8.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        // The second bound stops at the end of the text if a sequence is cut short. For E2 82 AC,
        // code goes from 0x02 to 0x82 to 0x20AC.
        for (int k = 1; k < length && i + size_t(k) < utf8.size(); ++k) {
            code = code << 6 | (static_cast<unsigned char>(utf8[i + size_t(k)]) & 0x3F);
        }
        i += size_t(length);
        // Codes past 16 bits become a surrogate pair. U+1F600 leaves 0xF600 after the subtraction;
        // its top bits, 0x3D, give D83D and its low ten, 0x200, give DE00.
        if (code >= 0x10000) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out;
}

// The loops here and in BinaryTwin follow the counts without testing the tables, so a count above
// 0 needs its table.
bool FitsBinary(const FontDescriptor& r) {
    bool fits =
        Within(r.size, -32768, 32767) && Within(r.stretchH, 0, 65535) && Within(r.aa, 0, 255) &&
        Within(r.outline, 0, 255) && Within(r.lineHeight, 0, 65535) && Within(r.base, 0, 65535) &&
        Within(r.scaleW, 0, 65535) && Within(r.scaleH, 0, 65535) && Within(r.pages, 0, 65535) &&
        Within(r.alphaChnl, 0, 255) && Within(r.redChnl, 0, 255) && Within(r.greenChnl, 0, 255) &&
        Within(r.blueChnl, 0, 255);
    for (int32_t flag : {r.bold, r.italic, r.unicode, r.smooth, r.packed}) {
        fits = fits && Within(flag, 0, 1);
    }
    for (int32_t value : r.padding) fits = fits && Within(value, 0, 255);
    for (int32_t value : r.spacing) fits = fits && Within(value, -128, 127);
    // Named pages at their positions; past the last one, entries that no line filled.
    bool named = true;
    for (int32_t i = 0; i < r.pages; ++i) {
        const PageEntry& page = r.pageTable[i];
        if (page.file == nullptr) {
            // Stays false for the rest of the loop, so a named page after a gap fails: BinaryTwin
            // stops at the first null name and would lose it.
            named = false;
            fits = fits && page.id == 0;
        } else {
            // The pages block holds names without ids, so an id survives only when it equals the
            // position.
            fits = fits && named && page.id == i;
        }
    }
    for (int32_t i = 0; i < r.charsCount; ++i) {
        const CharEntry& c = r.charTable[i];
        // An int32_t cannot exceed the four-byte id field, so only its sign needs a test.
        fits = fits && c.id >= 0 && Within(c.x, 0, 65535) && Within(c.y, 0, 65535) &&
               Within(c.width, 0, 65535) && Within(c.height, 0, 65535) &&
               Within(c.xoffset, -32768, 32767) && Within(c.yoffset, -32768, 32767) &&
               Within(c.xadvance, -32768, 32767) && Within(c.page, 0, 255) &&
               Within(c.chnl, 0, 255);
    }
    for (int32_t i = 0; i < r.kerningsCount; ++i) {
        const KerningEntry& k = r.kerningTable[i];
        fits = fits && k.first >= 0 && k.second >= 0 && Within(k.amount, -32768, 32767);
    }
    return fits;
}

std::string BinaryTwin(const FontDescriptor& r, int version) {
    std::string info;
    Put(info, uint32_t(r.size), 2);
    // Each flag must be 0 or 1, or it spills into a neighbour's bit: a bold of 2 would set italic.
    // Smooth, unicode and bold together give 0xD0.
    Put(info, uint32_t(r.smooth << 7 | r.unicode << 6 | r.italic << 5 | r.bold << 4), 1);
    Put(info, 0, 1);  // charset
    Put(info, uint32_t(r.stretchH), 2);
    Put(info, uint32_t(r.aa), 1);
    for (int32_t value : r.padding) Put(info, uint32_t(value), 1);
    for (int32_t value : r.spacing) Put(info, uint32_t(value), 1);
    if (version >= 2) Put(info, uint32_t(r.outline), 1);
    // The length of 5 takes in the terminating zero that ends the name in the block.
    info += std::string("Twin", 5);

    std::string common;
    for (int32_t value : {r.lineHeight, r.base, r.scaleW, r.scaleH, r.pages}) {
        Put(common, uint32_t(value), 2);
    }
    Put(common, uint32_t(r.packed), 1);
    if (version >= 3) {
        for (int32_t value : {r.alphaChnl, r.redChnl, r.greenChnl, r.blueChnl}) {
            Put(common, uint32_t(value), 1);
        }
    }

    std::string pages;
    // Each name ends in a zero byte. Entries past the last named page add nothing here, though the
    // common block still counts them.
    for (int32_t i = 0; i < r.pages && r.pageTable[i].file != nullptr; ++i) {
        pages += PlainPageName(r.pageTable[i].file) + '\0';
    }

    std::string chars;
    for (int32_t i = 0; i < r.charsCount; ++i) {
        const CharEntry& c = r.charTable[i];
        // No count is written. An entry takes 4 + 7 * 2 + 2 = 20 bytes, so three characters make a
        // block of 60 and the size tells the number; a kerning pair takes 10.
        Put(chars, uint32_t(c.id), 4);
        for (int32_t value : {c.x, c.y, c.width, c.height, c.xoffset, c.yoffset, c.xadvance}) {
            Put(chars, uint32_t(value), 2);
        }
        Put(chars, uint32_t(c.page), 1);
        Put(chars, uint32_t(c.chnl), 1);
    }
    std::string kernings;
    for (int32_t i = 0; i < r.kerningsCount; ++i) {
        const KerningEntry& k = r.kerningTable[i];
        Put(kernings, uint32_t(k.first), 4);
        Put(kernings, uint32_t(k.second), 4);
        Put(kernings, uint32_t(k.amount), 2);
    }

    // The contents are built before this point because each block's size goes ahead of them.
    std::string out = "BMF";
    out += char(version);
    PutBlock(out, 1, info);
    // Both blocks hang on the page table, as the common and pages elements do in XmlTwin.
    if (r.pageTable != nullptr) {
        PutBlock(out, 2, common);
        PutBlock(out, 3, pages);
    }
    if (r.charTable != nullptr) PutBlock(out, 4, chars);
    if (r.kerningTable != nullptr) PutBlock(out, 5, kernings);
    return out;
}

}  // namespace testing_support
