#include "hostile/image_forms.h"

#include <cstdint>
#include <string>

#include "hostile/png_forms.h"

namespace hostile {

namespace {

std::string LittleEndian(uint32_t value, int width) {
    std::string bytes;
    for (int i = 0; i < width; ++i) bytes.push_back(char((value >> (8 * i)) & 0xFFu));
    return bytes;
}

void PutBigEndian(std::string* bytes, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        (*bytes)[at + size_t(i)] = char((value >> (8 * (width - 1 - i))) & 0xFFu);
    }
}

std::string BigEndian(uint32_t value, int width) {
    std::string bytes(size_t(width), '\0');
    PutBigEndian(&bytes, 0, value, width);
    return bytes;
}

std::string PngImage(int width, int height) {
    return PngClaimingSize(SolidPng(1, 1, kGrey, 8, "\xC0"), width, height);
}

std::string BmpImage(int width, int height) {
    // The file header, then a 40-byte info header: 24 bits a pixel, uncompressed, rows bottom
    // first, each padded to 4 bytes.
    return "BM" + LittleEndian(54 + 4, 4) + LittleEndian(0, 4) + LittleEndian(54, 4) +
           LittleEndian(40, 4) + LittleEndian(uint32_t(width), 4) +
           LittleEndian(uint32_t(height), 4) + LittleEndian(1, 2) + LittleEndian(24, 2) +
           LittleEndian(0, 4) + LittleEndian(4, 4) + std::string(16, '\0') +
           std::string("\x40\x80\xC0\x00", 4);
}

std::string Tga(int width, int height, bool runLength) {
    // No id or colour map; grey (type 3) or run-length grey (11), 8 bits a pixel, rows top
    // first. A run-length packet of one pixel is 0x80 followed by the pixel.
    return std::string("\0\0", 2) + char(runLength ? 11 : 3) + std::string(9, '\0') +
           LittleEndian(uint32_t(width), 2) + LittleEndian(uint32_t(height), 2) + "\x08\x20" +
           (runLength ? "\x80\xC0" : "\xC0");
}

std::string JpegImage(int width, int height) {
    // A baseline grey JPEG of one 8 × 8 block, all 128: quantisation by 1, one Huffman code
    // "0" in each table (DC difference 0, then end of block), so the scan is the bits 00,
    // padded with ones.
    const std::string one(1, '\x01'), none(15, '\0');
    std::string jpeg = std::string("\xFF\xD8", 2) + std::string("\xFF\xDB\x00\x43\x00", 5) +
                       std::string(64, '\x01') +
                       std::string("\xFF\xC0\x00\x0B\x08\x00\x01\x00\x01\x01\x01\x11\x00", 13) +
                       std::string("\xFF\xC4\x00\x14\x00", 5) + one + none + std::string(1, '\0') +
                       std::string("\xFF\xC4\x00\x14\x10", 5) + one + none + std::string(1, '\0') +
                       std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10) + "\x3F" +
                       std::string("\xFF\xD9", 2);
    // The frame header: FF C0, its length (2), the precision (1), height, width.
    const size_t frame = jpeg.find("\xFF\xC0");
    PutBigEndian(&jpeg, frame + 5, uint32_t(height), 2);
    PutBigEndian(&jpeg, frame + 7, uint32_t(width), 2);
    return jpeg;
}

std::string GifImage(int width, int height) {
    // GIF89a with the logical screen's size, two colours, a graphic control block, and one
    // frame of one pixel.
    return "GIF89a" + LittleEndian(uint32_t(width), 2) + LittleEndian(uint32_t(height), 2) +
           std::string(
               "\x80\x00\x00"
               "\x00\x00\x00\xFF\xFF\xFF"
               "\x21\xF9\x04\x01\x00\x00\x00\x00"
               "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"
               "\x02\x02\x44\x01\x00\x3B",
               33);
}

std::string PsdImage(int width, int height) {
    // Version 1, three channels of 8 bits, RGB; no colour data, resources or layers; raw data,
    // one plane after another.
    return std::string("8BPS\x00\x01", 6) + std::string(6, '\0') + BigEndian(3, 2) +
           BigEndian(uint32_t(height), 4) + BigEndian(uint32_t(width), 4) + BigEndian(8, 2) +
           BigEndian(3, 2) + std::string(12, '\0') + BigEndian(0, 2) + "\xC0\x80\x40";
}

std::string PicImage(int width, int height) {
    // Softimage PIC: the magic number, 84 bytes of version and comment, "PICT", the size,
    // ratio, fields and padding, then one packet of uncompressed 8-bit red, green and blue.
    return std::string("\x53\x80\xF6\x34", 4) + std::string(84, '\0') + "PICT" +
           BigEndian(uint32_t(width), 2) + BigEndian(uint32_t(height), 2) + std::string(8, '\0') +
           std::string("\x00\x08\x00\xE0", 4) + "\xC0\x80\x40";
}

std::string PgmImage(int width, int height) {
    return "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n\xC0";
}

std::string PpmImage(int width, int height) {
    return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n\xC0\x80\x40";
}

std::string HdrImage(int width, int height) {
    // Rows narrower than 8 pixels are flat RGBE, 4 bytes a pixel.
    return "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) + " +X " +
           std::to_string(width) + "\n\x80\x80\x80\x81";
}

}  // namespace

std::string TgaImage(int width, int height) { return Tga(width, height, false); }
std::string RunLengthTgaImage(int width, int height) { return Tga(width, height, true); }

const std::vector<ImageForm>& ImageForms() {
    static const std::vector<ImageForm> forms = {
        // PNG: stb_image takes at most 2^30 bytes of image data.
        {"Png", PngImage, 1, 30000, 30000},
        // The others take a decoded image of under 2^31 bytes, at the channels they give.
        {"Bmp", BmpImage, 3, 25000, 25000},
        {"Tga", TgaImage, 1, 40000, 40000},
        {"RunLengthTga", RunLengthTgaImage, 1, 40000, 40000},
        {"Jpeg", JpegImage, 1, 40000, 40000},
        {"Gif", GifImage, 4, 30000, 10000},
        {"Psd", PsdImage, 4, 20000, 20000},
        // PIC's header is read only for at most 2^28 pixels.
        {"Pic", PicImage, 3, 30000, 8000},
        {"Pgm", PgmImage, 1, 40000, 40000},
        {"Ppm", PpmImage, 3, 25000, 25000},
        // HDR: 4 floats a pixel, under 2^31 bytes.
        {"Hdr", HdrImage, 3, 20000, 8000},
    };
    return forms;
}

}  // namespace hostile
