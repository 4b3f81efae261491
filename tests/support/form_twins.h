// Test support: the XML and binary twins of a descriptor record, written as BMFont writes those
// forms, so that each form can be read against the record of its text twin.
#pragma once

#include <string>

#include "descriptor/font_descriptor.h"

namespace testing_support {

// The record's page name as the font layer takes it: the value without its double quotes.
std::string PlainPageName(const char* value);

// <font> with info, common, pages, chars and kernings, every value of the record written out,
// names with their XML entities. Reads back as the same record.
std::string XmlTwin(const FontDescriptor& record);

// The same as UTF-16 with its byte-order mark (little-endian unless bigEndian).
std::string Utf16(const std::string& utf8, bool bigEndian = false);

// Whether every value of the record fits the binary form's fields (ids unsigned, rectangles of
// 16 bits, offsets of 16 bits signed, pages and channels of one byte, pages named, page ids
// their positions, flags 0 or 1).
bool FitsBinary(const FontDescriptor& record);

// "BMF", the version, and the five blocks. Reads back as the same record when FitsBinary.
std::string BinaryTwin(const FontDescriptor& record, int version = 3);

}  // namespace testing_support
