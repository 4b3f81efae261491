// Where a virtual operation sits: the vtable slot a pointer to a virtual member function holds.
#pragma once

#include <cstdint>
#include <cstring>

// The 0-based vtable index, or -1 when the member is not virtual or this ABI's member pointers
// cannot be read that way. Itanium C++ ABI (gcc, clang, MinGW): the first word is 1 + the slot's
// byte offset for a virtual function. Its ARM variant keeps the offset there and marks a
// virtual function in the low bit of the second word. Microsoft's pointers name a thunk.
template <typename MemberFunction>
long SlotOf(MemberFunction function) {
#if defined(_MSC_VER)
    (void)function;
    return -1;
#else
    static_assert(sizeof function == 2 * sizeof(std::uintptr_t), "Itanium member pointer");
    std::uintptr_t words[2];
    std::memcpy(words, &function, sizeof words);
#if defined(__arm__) || defined(__aarch64__)
    if ((words[1] & 1) == 0) return -1;
    return static_cast<long>(words[0] / sizeof(void*));
#else
    if ((words[0] & 1) == 0) return -1;
    return static_cast<long>((words[0] - 1) / sizeof(void*));
#endif
#endif
}
