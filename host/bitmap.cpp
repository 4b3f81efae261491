#include "host/bitmap.h"

#include <cstdint>
#include <cstring>
#include <new>

// Under AddressSanitizer the guard bytes are poisoned as well: a plug-in that reads them, or
// writes back what it read, is caught there, which the guard pattern alone cannot see.
#if defined(__SANITIZE_ADDRESS__)
#define LETTERWICK_HOST_POISONS_GUARDS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LETTERWICK_HOST_POISONS_GUARDS 1
#endif
#endif
#if defined(LETTERWICK_HOST_POISONS_GUARDS)
#include <sanitizer/asan_interface.h>
#endif

namespace host {

namespace {

// Bytes of guard before each row and after its padding. The padding after the pixels is
// guarded too, so a row overrun of less than kGuard is still seen.
constexpr size_t kGuard = 16;
constexpr size_t kPadding = 13;  // odd on purpose: the stride is no multiple of the pixel size

int PixelBytesFor(int depth) {
    switch (depth) {
        case 8:
            return 1;
        case 15:
        case 16:
            return 2;
        case 24:
            return 3;
        default:
            return 4;
    }
}

// Bytes from one row's block to the next: guards, pixels, padding. Absurd sizes fail as any
// allocation would, before the size product can wrap and before anything is allocated.
size_t StrideFor(int width, int height, int pixelBytes) {
    const uint64_t stride =
        2 * kGuard + kPadding + static_cast<uint64_t>(width) * static_cast<uint64_t>(pixelBytes);
    const uint64_t rowCount = static_cast<uint64_t>(height);
    if (stride > SIZE_MAX || (rowCount != 0 && stride > (SIZE_MAX - kGuard) / rowCount)) {
        throw std::bad_alloc();
    }
    return static_cast<size_t>(stride);
}

}  // namespace

Bitmap::Bitmap(int width, int height, int depth, RowTable rowTable)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      depth_(depth),
      pixelBytes_(PixelBytesFor(depth)),
      rowBytes_(static_cast<size_t>(width_) * static_cast<size_t>(pixelBytes_)),
      stride_(StrideFor(width_, height_, pixelBytes_)),
      structure_(width_, height_, rowTable, this) {
    const size_t rowCount = static_cast<size_t>(height_);
    // The trailing guard region stands after the row lying last in memory.
    storage_.resize(stride_ * rowCount + kGuard);
    for (size_t offset = 0; offset < storage_.size(); ++offset) {
        storage_[offset] = IsPixelByte(offset) ? 0 : GuardByte(offset);
    }
    unsigned char** rows = structure_.rows();
    for (int y = 0; y < height_; ++y) {
        const size_t block = static_cast<size_t>(height_ - 1 - y);
        rows[y] = storage_.data() + block * stride_ + kGuard;
    }
    PoisonGuards(true);
}

Bitmap::~Bitmap() { PoisonGuards(false); }

// Every run of guard bytes: before each row, and from its end through its padding. The
// trailing guard region after the last block is the run before a row that is not there.
void Bitmap::PoisonGuards([[maybe_unused]] bool poisoned) const {
#if defined(LETTERWICK_HOST_POISONS_GUARDS)
    const auto mark = [poisoned](const unsigned char* from, size_t bytes) {
        if (poisoned) {
            ASAN_POISON_MEMORY_REGION(from, bytes);
        } else {
            ASAN_UNPOISON_MEMORY_REGION(from, bytes);
        }
    };
    const unsigned char* data = storage_.data();
    const size_t rowCount = static_cast<size_t>(height_);
    for (size_t block = 0; block < rowCount; ++block) {
        mark(data + block * stride_, kGuard);
        mark(data + block * stride_ + kGuard + rowBytes_, stride_ - kGuard - rowBytes_);
    }
    mark(data + rowCount * stride_, kGuard);
#endif
}

Bitmap* Bitmap::FromHandle(BITMAP* handle) {
    return static_cast<Bitmap*>(BitmapStructure::OwnerOf(handle));
}

uint32_t Bitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const unsigned char* pixel =
        structure_.rows()[y] + static_cast<size_t>(x) * static_cast<size_t>(pixelBytes_);
    unsigned char bytes[4] = {0, 0, 0, 0};
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    std::memcpy(bytes + 4 - pixelBytes_, pixel, static_cast<size_t>(pixelBytes_));
#else
    std::memcpy(bytes, pixel, static_cast<size_t>(pixelBytes_));
#endif
    uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void Bitmap::SetPixel(int x, int y, uint32_t raw) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    unsigned char* pixel =
        structure_.rows()[y] + static_cast<size_t>(x) * static_cast<size_t>(pixelBytes_);
    unsigned char bytes[4];
    std::memcpy(bytes, &raw, sizeof bytes);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    std::memcpy(pixel, bytes + 4 - pixelBytes_, static_cast<size_t>(pixelBytes_));
#else
    std::memcpy(pixel, bytes, static_cast<size_t>(pixelBytes_));
#endif
}

void Bitmap::Fill(uint32_t raw) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) SetPixel(x, y, raw);
    }
}

bool Bitmap::GuardsIntact() const {
    PoisonGuards(false);
    bool intact = true;
    for (size_t offset = 0; offset < storage_.size(); ++offset) {
        if (!IsPixelByte(offset) && storage_[offset] != GuardByte(offset)) intact = false;
    }
    PoisonGuards(guardsPoisoned_);
    return intact;
}

void Bitmap::OpenGuards() {
    guardsPoisoned_ = false;
    PoisonGuards(false);
}

// Varies with the position, so that bytes copied from elsewhere in the buffer do not match.
unsigned char Bitmap::GuardByte(size_t offset) {
    return static_cast<unsigned char>((offset * 151u + 0x5Bu) & 0xFFu);
}

bool Bitmap::IsPixelByte(size_t offset) const {
    if (offset >= stride_ * static_cast<size_t>(height_)) return false;
    const size_t inBlock = offset % stride_;
    return inBlock >= kGuard && inBlock < kGuard + rowBytes_;
}

}  // namespace host
