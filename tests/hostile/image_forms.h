// One small image in every format stb_image reads, written by hand, with the size its header
// claims as asked. At 1 × 1 each is a whole image that decodes; at any other size it is a
// header claiming that size followed by one pixel's data, as a short file that lies about its
// size would be.
#pragma once

#include <string>
#include <vector>

namespace hostile {

struct ImageForm {
    const char* name;
    std::string (*make)(int width, int height);
    int channels;  // of the decoded 1 × 1 image
    // A claim of tens of thousands of pixels a side that stb_image's own checks would let
    // through to its allocation: each format bounds the product of the sides differently.
    int claimWidth;
    int claimHeight;
};

// PNG, BMP, TGA uncompressed and run-length, JPEG, GIF, PSD, PIC, PNM (grey and colour), HDR.
const std::vector<ImageForm>& ImageForms();

// A TGA whose header claims width × height, uncompressed or run-length.
std::string TgaImage(int width, int height);
std::string RunLengthTgaImage(int width, int height);

}  // namespace hostile
