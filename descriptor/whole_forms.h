// The readers of the two forms that are read whole (XML and binary), and the failure line
// they share. Private to descriptor/: descriptor_reader.cpp hands them the input once its
// first bytes told the form.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 1
#error "descriptor/ sits above the code that includes it"
#endif

#include <cstddef>

#include "descriptor/descriptor_observer.h"
#include "descriptor/descriptor_reader.h"
#include "descriptor/font_descriptor.h"

// Takes `bytes` (malloc'd, `length` bytes and one more for the reader's own use) and frees it.
FontDescriptor* read_xml_descriptor(char* bytes, size_t length, DescriptorObserver* observer,
                                    DescriptorFailure* failure) noexcept;

FontDescriptor* read_binary_descriptor(const unsigned char* bytes, size_t length,
                                       DescriptorObserver* observer,
                                       DescriptorFailure* failure) noexcept;

// printf into failure->reason, when there is a failure to fill.
void set_descriptor_failure(DescriptorFailure* failure, const char* format, ...) noexcept
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
