/*
 * Gives fuzz targets a temporary working folder, files written into place, typed values cut from
 * the input bytes, and a measure of peak heap use. File and folder failures end in Check, which
 * aborts the process, so callers get no error to handle. The work folder and the heap counters are
 * process-wide state, changed without locks. Relative paths land in the work folder only after
 * EnterWorkFolder has run.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/png_write.h"
#include "host/scratch_folder.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LETTERWICK_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LETTERWICK_FUZZ_ASAN 1
#endif

#if defined(LETTERWICK_FUZZ_ASAN)
// From the sanitizer runtime's allocator interface, which gcc ships no header for.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                              void (*onFree)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}
#endif

namespace fuzz {

namespace {

#if defined(LETTERWICK_FUZZ_ASAN)
// Plain counters: the hooks run inside malloc and free, where nothing may allocate.
int64_t gHeapInUse = 0;
// Signed, because a block allocated before the hooks were installed still subtracts its size when
// freed, which can take the running count below zero. Only differences between counts mean
// anything.
int64_t gHeapPeak = 0;

void OnMalloc(const volatile void*, size_t size) {
    gHeapInUse += static_cast<int64_t>(size);
    if (gHeapInUse > gHeapPeak) gHeapPeak = gHeapInUse;
}

void OnFree(const volatile void* pointer) {
    gHeapInUse -= static_cast<int64_t>(__sanitizer_get_allocated_size(pointer));
}
#endif

host::ScratchFolder* gWorkFolder = nullptr;  // made once, removed at exit

void RemoveWorkFolder() {
    delete gWorkFolder;
    gWorkFolder = nullptr;
}

}  // namespace

void EnterWorkFolder() {
    if (gWorkFolder != nullptr) return;
    // A memory-backed folder where there is one: a target writes its font on every run.
    // libFuzzer may end the process without running exit handlers, so scripts/fuzz.sh names a
    // folder of its own to hold ours, and removes it afterwards.
    const char* given = std::getenv("LETTERWICK_FUZZ_TMP");
    try {
        gWorkFolder =
            new host::ScratchFolder("letterwick-fuzz", given != nullptr ? given : "/dev/shm");
    } catch (const std::exception&) {
        Check(false, "cannot make a work folder");
    }
    std::atexit(RemoveWorkFolder);
}

void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    const std::filesystem::path file(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    Check(out != nullptr, "cannot write a file");
    // An empty write skips fwrite, so data may be null when size is 0.
    const size_t written = size == 0 ? 0 : std::fwrite(data, 1, size, out);
    // fclose comes first so that the file is closed even after a short write, and because flushing
    // buffered bytes can fail there.
    Check(std::fclose(out) == 0 && written == size, "cannot write a file");
}

void WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels) {
    const std::filesystem::path file(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    Check(write_png_file(path.c_str(), width, height, channels, pixels, width * channels) != 0,
          "cannot write a PNG");
}

uint8_t ByteReader::Byte() {
    if (size_ == 0) return 0;
    const uint8_t value = *data_;
    ++data_;
    --size_;
    return value;
}

int32_t ByteReader::Int32() {
    uint32_t value = 0;
    // Bytes 01 02 00 00 give 0x0201, or 513. The widening to unsigned keeps the shift by 24 out of
    // the sign bit of an int.
    for (int shift = 0; shift < 32; shift += 8) value |= uint32_t{Byte()} << shift;
    return static_cast<int32_t>(value);
}

std::string ByteReader::Piece(size_t count) {
    if (count > size_) count = size_;
    std::string piece(reinterpret_cast<const char*>(data_), count);
    data_ += count;
    size_ -= count;
    return piece;
}

// The cast makes a negative length huge, and Piece cuts it to what is left: FF FF FF FF takes the
// whole remainder.
std::string ByteReader::SizedPiece() { return Piece(static_cast<uint32_t>(Int32())); }

std::string ByteReader::Rest() { return Piece(size_); }

int64_t PeakHeapDuring(void (*work)(void*), void* context) {
#if defined(LETTERWICK_FUZZ_ASAN)
    // A static, so the hooks go in once however often this is called.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    if (!installed) {
        work(context);
        return -1;
    }
    const int64_t before = gHeapInUse;
    // Restarting the peak here drops earlier highs: 100 bytes held before and 180 at the highest
    // give 80.
    gHeapPeak = before;
    work(context);
    return gHeapPeak - before;
#else
    work(context);
    return -1;
#endif
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz
