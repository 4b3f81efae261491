#include "hostile/heap_counter.h"

#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LETTERWICK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LETTERWICK_ASAN 1
#endif

#if defined(LETTERWICK_ASAN)
// From the sanitizer runtime's allocator interface, which gcc ships no header for.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                              void (*onFree)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}
#else
#include <malloc.h>

#include <cerrno>
#endif

namespace hostile {

namespace {

// Plain counters: the hooks run inside malloc and free, where nothing may allocate.
size_t gInUse = 0;
size_t gPeak = 0;

void Allocated(size_t bytes) {
    gInUse += bytes;
    if (gInUse > gPeak) gPeak = gInUse;
}

void Released(size_t bytes) { gInUse -= bytes < gInUse ? bytes : gInUse; }

}  // namespace

bool HeapCounted() {
    const size_t before = gInUse;
    void* volatile probe = std::malloc(4096);
    const bool counted = gInUse >= before + 4096;
    std::free(probe);
    return counted;
}

size_t HeapInUse() { return gInUse; }
size_t HeapPeak() { return gPeak; }
void ResetHeapPeak() { gPeak = gInUse; }

}  // namespace hostile

#if defined(LETTERWICK_ASAN)

namespace {

void OnMalloc(const volatile void*, size_t size) { hostile::Allocated(size); }

void OnFree(const volatile void* pointer) {
    // Called before the memory is released, while its size is still known.
    hostile::Released(__sanitizer_get_allocated_size(pointer));
}

// Installed before main, so that nothing the tests allocate goes uncounted.
const int gHooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);

}  // namespace

// A single allocation over 256 MiB stops the process with a report, so that a load which
// would hold gigabytes fails the test at once instead of first filling the machine's memory.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=256"; }

#else

// The C library's own allocator, under the names it exports for this purpose.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

void* Counted(void* pointer) {
    if (pointer != nullptr) hostile::Allocated(malloc_usable_size(pointer));
    return pointer;
}

}  // namespace

extern "C" {

void* malloc(size_t size) { return Counted(__libc_malloc(size)); }

void* calloc(size_t count, size_t size) { return Counted(__libc_calloc(count, size)); }

void free(void* pointer) {
    if (pointer == nullptr) return;
    hostile::Released(malloc_usable_size(pointer));
    __libc_free(pointer);
}

void* realloc(void* pointer, size_t size) {
    const size_t before = pointer != nullptr ? malloc_usable_size(pointer) : 0;
    void* grown = __libc_realloc(pointer, size);
    if (grown == nullptr && size != 0) return nullptr;  // the old block stays as it was
    hostile::Released(before);
    return Counted(grown);
}

void* memalign(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** result, size_t alignment, size_t size) {
    void* pointer = memalign(alignment, size);
    if (pointer == nullptr) return ENOMEM;
    *result = pointer;
    return 0;
}

}  // extern "C"

#endif
