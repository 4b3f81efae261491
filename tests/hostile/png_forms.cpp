/*
 * Builds PNG files in memory as byte strings, so that a test can choose the colour type, bit
 * depth, palette and claimed size itself. The builders assemble the header and image data, then
 * pass each part through one chunk writer that adds the length and checksum. Two more functions
 * splice extra chunks into a finished PNG, and another rewrites its size. These three work at
 * fixed offsets, so they need the layout made here: IHDR straight after the signature and an empty
 * IEND last.
 */
#include "hostile/png_forms.h"

#include <algorithm>
#include <cstddef>

#include "host/png_write.h"

namespace hostile {

namespace {

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        // Each byte enters at the low end because this is the reflected form of the CRC. The mask
        // below is all ones when the low bit is set and zero otherwise, which replaces a branch.
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const std::string& bytes) {
    uint32_t a = 1, b = 0;
    for (char c : bytes) {
        // Reducing at every step keeps both sums below 65521, so neither can overflow. The single
        // byte 97 gives a = 98 and b = 98, hence 0x00620062; empty input gives 1.
        a = (a + static_cast<unsigned char>(c)) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

void AppendBigEndian(std::string* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back(static_cast<char>((value >> shift) & 0xFFu));
    }
}

void AppendChunk(std::string* png, const char* kind, const std::string& body) {
    AppendBigEndian(png, static_cast<uint32_t>(body.size()));
    // Exactly four bytes of kind are read. The checksum covers type and body but not the length,
    // so the two are joined first.
    const std::string typed = std::string(kind, 4) + body;
    png->append(typed);
    AppendBigEndian(png, Crc32(typed));
}

// A zlib stream of stored blocks, each at most 65535 bytes.
std::string Stored(const std::string& data) {
    std::string out = "\x78\x01";
    size_t offset = 0;
    // The body runs once even for empty data, since the stream needs a final block. For 70000
    // bytes it writes a block of 65535 with flag 0, then one of 4465 with flag 1.
    do {
        const size_t length = std::min<size_t>(data.size() - offset, 65535);
        const bool last = offset + length == data.size();
        out.push_back(last ? '\x01' : '\x00');
        // The length and its one's complement go low byte first, unlike the big-endian Adler-32
        // that ends the stream.
        out.push_back(static_cast<char>(length & 0xFFu));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(~length & 0xFFu));
        out.push_back(static_cast<char>((~length >> 8) & 0xFFu));
        out.append(data, offset, length);
        offset += length;
    } while (offset < data.size());
    AppendBigEndian(&out, Adler32(data));
    return out;
}

}  // namespace

std::string SolidPng(int width, int height, PngColour colour, int bitDepth,
                     const std::string& pixel, const std::string& palette) {
    std::string header;
    AppendBigEndian(&header, static_cast<uint32_t>(width));
    AppendBigEndian(&header, static_cast<uint32_t>(height));
    header.push_back(static_cast<char>(bitDepth));
    header.push_back(static_cast<char>(colour));
    header.append(3, '\0');  // deflate, adaptive filtering, no interlace

    std::string rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back('\0');  // filter: none
        for (int x = 0; x < width; ++x) rows.append(pixel);
    }

    std::string png = "\x89PNG\r\n\x1a\n";
    AppendChunk(&png, "IHDR", header);
    if (!palette.empty()) AppendChunk(&png, "PLTE", palette);
    AppendChunk(&png, "IDAT", Stored(rows));
    AppendChunk(&png, "IEND", "");
    return png;
}

std::string PngClaimingSize(std::string png, int width, int height) {
    // The signature (8 bytes), then IHDR: its length (4), its type (4), width and height.
    constexpr size_t kType = 12, kSize = 16, kCrc = 29;
    std::string size;
    AppendBigEndian(&size, static_cast<uint32_t>(width));
    AppendBigEndian(&size, static_cast<uint32_t>(height));
    // The new size must be in place before the checksum is taken over the 17 bytes of type and
    // body. Both replacements keep the length, so later offsets stay valid.
    png.replace(kSize, size.size(), size);
    std::string crc;
    AppendBigEndian(&crc, Crc32(png.substr(kType, kCrc - kType)));
    png.replace(kCrc, crc.size(), crc);
    return png;
}

std::string CompressedPng(int width, int height, PngColour colour, int bitDepth, char fill,
                          const std::string& palette, const std::string& transparency) {
    const int samples = colour == kRgb ? 3 : colour == kGreyAlpha ? 2 : colour == kRgba ? 4 : 1;
    // Rounds the row's bits up to whole bytes: 3 one-bit grey pixels take 1 byte, and 5 RGB pixels
    // of 16 bits take 240 bits, or 30 bytes.
    const size_t rowBytes = (size_t(width) * size_t(samples) * size_t(bitDepth) + 7) / 8;
    std::string row(rowBytes + 1, fill);
    row[0] = '\0';  // filter: none
    std::string rows;
    rows.reserve(row.size() * size_t(height));
    for (int y = 0; y < height; ++y) rows += row;
    int length = 0;
    unsigned char* compressed = zlib_compress(rows.data(), static_cast<int>(rows.size()), &length);
    // Copies the compressed bytes, so the buffer can be freed at once.
    const std::string data(reinterpret_cast<const char*>(compressed), size_t(length));
    free_zlib_compressed(compressed);

    std::string header;
    AppendBigEndian(&header, static_cast<uint32_t>(width));
    AppendBigEndian(&header, static_cast<uint32_t>(height));
    header.push_back(static_cast<char>(bitDepth));
    header.push_back(static_cast<char>(colour));
    header.append(3, '\0');
    std::string png = "\x89PNG\r\n\x1a\n";
    AppendChunk(&png, "IHDR", header);
    if (!palette.empty()) AppendChunk(&png, "PLTE", palette);
    // The PNG format wants tRNS after PLTE and before IDAT.
    if (!transparency.empty()) AppendChunk(&png, "tRNS", transparency);
    AppendChunk(&png, "IDAT", data);
    AppendChunk(&png, "IEND", "");
    return png;
}

std::string PngChunk(const char* kind, const std::string& body) {
    std::string chunk;
    AppendChunk(&chunk, kind, body);
    return chunk;
}

std::string PngWithChunkAfterHeader(const std::string& png, const std::string& chunk) {
    constexpr size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;  // signature, then IHDR whole
    return png.substr(0, kHeaderEnd) + chunk + png.substr(kHeaderEnd);
}

std::string PngWithChunkBeforeEnd(const std::string& png, const std::string& chunk) {
    constexpr size_t kEndChunk = 12;  // IEND: its length, its type and its checksum
    // An IEND with an empty body is 12 bytes, so this second piece is that chunk alone.
    return png.substr(0, png.size() - kEndChunk) + chunk + png.substr(png.size() - kEndChunk);
}

}  // namespace hostile
