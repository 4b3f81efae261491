/*
 * Tests the first bytes for the binary signature, then for XML's marks, and falls back to text, so
 * no input is refused here.
 */
#include "descriptor/descriptor_form.h"

#include <cstring>

DescriptorForm descriptor_form(const char* bytes, size_t length) noexcept {
    if (bytes == nullptr) return DescriptorForm::kText;
    // The version byte must be present but is not judged: "BMF" then 9 is still binary, and
    // read_binary_descriptor gives the reason for refusing it.
    if (length >= 4 && memcmp(bytes, "BMF", 3) == 0) return DescriptorForm::kBinary;
    if (length >= 2 && (memcmp(bytes, "\xFF\xFE", 2) == 0 || memcmp(bytes, "\xFE\xFF", 2) == 0)) {
        return DescriptorForm::kXml;
    }
    const size_t end = length < kDescriptorFormProbe ? length : kDescriptorFormProbe;
    size_t i = end >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    while (i < end &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r')) {
        ++i;
    }
    // Empty input, or 4096 blanks before the "<", leaves i at end and counts as text.
    return i < end && bytes[i] == '<' ? DescriptorForm::kXml : DescriptorForm::kText;
}

const char* descriptor_form_name(DescriptorForm form) noexcept {
    switch (form) {
        case DescriptorForm::kXml:
            return "XML";
        case DescriptorForm::kBinary:
            return "binary";
        case DescriptorForm::kText:
            break;
    }
    return "text";
}
