// BMFont's XML form, parsed by pugixml: <font> holding <info>, <common>, <pages> of <page>,
// <chars> of <char>, <kernings> of <kerning>, and msdf-bmfont's <distanceField>. Element and
// attribute names are matched in any letter case, as in the text form.
#include <cstring>
#include <pugixml.hpp>
#include <string>

#include "tools/common/font_builder.h"
#include "tools/common/font_reader.h"
#include "tools/common/tool_error.h"

namespace {

void ReadElement(const pugi::xml_node& element, FontBuilder* builder, int depth) {
    const FontBuilder::Kind kind = FontBuilder::KindOf(element.name());
    if (kind != FontBuilder::Kind::kNone) {
        builder->Begin(kind);
        for (const pugi::xml_attribute& attribute : element.attributes()) {
            builder->Set(attribute.name(), attribute.value());
        }
    }
    // <pages>, <chars> and <kernings> hold the entries; nothing is nested deeper.
    if (depth < 2) {
        for (const pugi::xml_node& child : element.children()) {
            if (child.type() == pugi::node_element) ReadElement(child, builder, depth + 1);
        }
    }
}

}  // namespace

SourceFont ReadXmlForm(const std::string& bytes, const std::string& name) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        throw ToolError(name + " is not well-formed XML: " + parsed.description() + " at byte " +
                        std::to_string(parsed.offset));
    }
    pugi::xml_node root;
    for (const pugi::xml_node& child : document.children()) {
        if (child.type() == pugi::node_element && strcasecmp(child.name(), "font") == 0) {
            root = child;
        }
    }
    if (!root) throw ToolError(name + " is XML without a <font> element: it is no BMFont");
    FontBuilder builder;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() == pugi::node_element) ReadElement(child, &builder, 1);
    }
    return builder.Finish(FontForm::kXml, name);
}
