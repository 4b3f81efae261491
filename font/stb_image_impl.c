/* stb_image, compiled into the plug-in with internal linkage: every stbi_ function is static
   to this file, so none can clash with another copy in the host or leave the library. The
   wrappers below are the plug-in's only way in. Options stay at the library's defaults. */
#include <limits.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "font/page_decoder.h"

unsigned char* decode_page_image(const char* path, int* width, int* height, int* channels) {
    /* 0 requested channels: the image keeps its file's own channel count. */
    return stbi_load(path, width, height, channels, 0);
}

unsigned char* decode_page_image_from_memory(const unsigned char* bytes, size_t length, int* width,
                                             int* height, int* channels) {
    /* stb_image takes the length as an int. */
    if (bytes == NULL || length > INT_MAX) return NULL;
    return stbi_load_from_memory(bytes, (int)length, width, height, channels, 0);
}

void free_page_image(unsigned char* pixels) { stbi_image_free(pixels); }
