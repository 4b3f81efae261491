// What the descriptor tests share: an owning pointer to a record, and the whole record as text
// so that two reads compare at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "descriptor/descriptor_reader.h"

namespace descriptor_testing {

// The record and its tables come from the reader, so they go back through the reader's own
// function, not delete. A unique_ptr doesn't call its deleter when it holds null, as after a
// failed load.
struct DescriptorFree {
    void operator()(FontDescriptor* descriptor) const { free_font_descriptor(descriptor); }
};
using Descriptor = std::unique_ptr<FontDescriptor, DescriptorFree>;

// Everything a reader of the record can see.
inline std::string Dump(const FontDescriptor& d) {
    std::string out;
    // Writes "size=12 " for a size of 12. A name that starts with a line feed opens a new line,
    // which keeps each entry on its own line in a failure message.
    auto add = [&out](const char* name, int64_t value) {
        out += name;
        out += '=';
        out += std::to_string(value);
        out += ' ';
    };
    add("size", d.size), add("bold", d.bold), add("italic", d.italic);
    add("unicode", d.unicode), add("stretchH", d.stretchH), add("smooth", d.smooth);
    add("aa", d.aa), add("outline", d.outline);
    for (int32_t v : d.padding) add("padding", v);
    for (int32_t v : d.spacing) add("spacing", v);
    add("\nlineHeight", d.lineHeight), add("base", d.base), add("scaleW", d.scaleW);
    add("scaleH", d.scaleH), add("pages", d.pages), add("packed", d.packed);
    add("alphaChnl", d.alphaChnl), add("redChnl", d.redChnl), add("greenChnl", d.greenChnl);
    add("blueChnl", d.blueChnl);
    // A missing table and an empty one are different results, so presence is written apart from
    // the count.
    out += d.pageTable ? "\npage table" : "\nno page table";
    // The pointer is part of the loop condition, so a null table is not read whatever the count
    // says.
    for (int32_t i = 0; d.pageTable && i < d.pages; ++i) {
        const PageEntry& page = d.pageTable[i];
        add("\n id", page.id);
        // The brackets keep an empty name, "file=[]", apart from a null one.
        out += page.file ? std::string("file=[") + page.file + "]" : "no file";
    }
    add(d.charTable ? "\nchar table" : "\nno char table", d.charsCount);
    for (int32_t i = 0; d.charTable && i < d.charsCount; ++i) {
        const CharEntry& c = d.charTable[i];
        add("\n id", c.id), add("x", c.x), add("y", c.y), add("width", c.width);
        add("height", c.height), add("xoffset", c.xoffset), add("yoffset", c.yoffset);
        add("xadvance", c.xadvance), add("page", c.page), add("chnl", c.chnl);
    }
    // Here the label itself tells whether the table exists, and the count follows it.
    add(d.kerningTable ? "\nkerning table" : "\nno kerning table", d.kerningsCount);
    for (int32_t i = 0; d.kerningTable && i < d.kerningsCount; ++i) {
        const KerningEntry& k = d.kerningTable[i];
        add("\n first", k.first), add("second", k.second), add("amount", k.amount);
    }
    return out;
}

}  // namespace descriptor_testing
