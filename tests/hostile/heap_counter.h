// Counts the process's heap: the bytes held in allocations now, and the most held since the
// last ResetHeapPeak. Under AddressSanitizer this uses its allocation hooks; otherwise this
// executable's own malloc family, over the C library's, which the plug-in library loaded into
// the process calls as well.
#pragma once

#include <cstddef>

namespace hostile {

// False where the heap cannot be counted: under valgrind, which replaces the allocator itself.
bool HeapCounted();

size_t HeapInUse();
size_t HeapPeak();
void ResetHeapPeak();

}  // namespace hostile
