/* stb_image_write's one implementation in the project, for the tool, the tests, the benchmarks
   and the fuzz targets alike, kept to this file: STB_IMAGE_WRITE_STATIC gives every stbi_
   function internal linkage, so it cannot clash with another copy in a program that links us. */
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
/* File names are UTF-8 on every system: on Windows stb_image_write then opens them through the
   wide call, which takes any letter. */
#define STBIW_WINDOWS_UTF8
#include "host/png_write.h"

#include <stb_image_write.h>

int write_png_file(const char* path, int width, int height, int channels, const void* pixels,
                   int stride) {
    return stbi_write_png(path, width, height, channels, pixels, stride);
}

unsigned char* zlib_compress(const void* bytes, int length, int* compressedLength) {
    return stbi_zlib_compress((unsigned char*)bytes, length, compressedLength, 8);
}

void free_zlib_compressed(unsigned char* compressed) { STBIW_FREE(compressed); }
