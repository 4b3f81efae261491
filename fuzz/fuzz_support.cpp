#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "fuzz/png_writer.h"

namespace fuzz {

namespace {

std::filesystem::path gWorkFolder;

void RemoveWorkFolder() {
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(gWorkFolder, ignored);
}

}  // namespace

void EnterWorkFolder() {
    if (!gWorkFolder.empty()) return;
    std::error_code error;
    // A memory-backed folder where there is one: a target writes its font on every run.
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "letterwick-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "cannot make a work folder");
    gWorkFolder = pattern;
    std::filesystem::current_path(gWorkFolder, error);
    Check(!error, "cannot enter the work folder");
    std::atexit(RemoveWorkFolder);
}

void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    const std::filesystem::path file(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    Check(out != nullptr, "cannot write a file");
    const size_t written = size == 0 ? 0 : std::fwrite(data, 1, size, out);
    Check(std::fclose(out) == 0 && written == size, "cannot write a file");
}

void WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels) {
    const std::filesystem::path file(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    Check(write_png_file(path.c_str(), width, height, channels, pixels) != 0, "cannot write a PNG");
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

std::string ByteReader::SizedPiece() { return Piece(static_cast<uint32_t>(Int32())); }

std::string ByteReader::Rest() { return Piece(size_); }

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz
