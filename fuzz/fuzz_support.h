// What the fuzz targets share: a private working folder, file writing, and a reader that takes
// the fuzzer's bytes apart into the values a target needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Makes a fresh temporary folder the working folder, once per process. Fonts are written there
// and the plug-in reads them back by relative name, as from a game's folder.
void EnterWorkFolder();

// Writes the bytes to the file, making its folder; aborts when that fails, since a target that
// could not write its font would test nothing.
void WriteBytes(const std::string& path, const uint8_t* data, size_t size);

// Writes a PNG of width × height pixels of `channels` bytes each, rows packed, top row first.
void WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels);

// Takes values off the front of the input. Once the bytes run out every value reads as 0 and
// every piece as empty, so any input, however short, is a complete set of values.
class ByteReader {
  public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte();
    int32_t Int32();  // little-endian
    // The next `count` bytes, or as many as are left.
    std::string Piece(size_t count);
    // A piece whose length comes first, as a little-endian 32-bit number.
    std::string SizedPiece();
    std::string Rest();

  private:
    const uint8_t* data_;
    size_t size_;
};

// The most heap held while `work` ran, beyond what was held before it, in bytes; -1 where the
// heap cannot be counted (a build without AddressSanitizer, whose allocation hooks count it).
int64_t PeakHeapDuring(void (*work)(void*), void* context);

// Aborts with the message when the condition does not hold. libFuzzer reports the abort as a
// finding with the input that caused it.
void Check(bool condition, const char* what);

}  // namespace fuzz
