#include "descriptor/descriptor_reader.h"
FontDescriptor* load_font_descriptor(const char*) noexcept { return nullptr; }
void parse_descriptor_line(FontDescriptor*, const char*) noexcept {}
bool match_attribute(const char*, const char*, const char*, const char*, const char*, char*) noexcept { return false; }
void free_font_descriptor(FontDescriptor*) noexcept {}
