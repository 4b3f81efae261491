// Which of BMFont's three forms a descriptor is in, told by its first bytes. The one rule for
// the plug-in's reader and for every tool that reads descriptors.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 1
#error "descriptor/ sits above the code that includes it"
#endif

#include <cstddef>

enum class DescriptorForm : unsigned char { kText, kXml, kBinary };

// The form is decided by at most this many bytes from the start.
constexpr size_t kDescriptorFormProbe = 4096;

// Binary: "BMF" and a version byte. XML: a UTF-16 byte-order mark, or "<" after an optional
// UTF-8 byte-order mark and XML white space (within the first kDescriptorFormProbe bytes).
// Anything else is the text form, which the plug-in has always read whatever it holds.
DescriptorForm descriptor_form(const char* bytes, size_t length) noexcept;

// "text", "XML" or "binary".
const char* descriptor_form_name(DescriptorForm form) noexcept;
