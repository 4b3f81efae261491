/* stb_image, compiled into the plug-in with internal linkage: every stbi_ function is static
   to this file, so none can clash with another copy in the host or leave the library. The
   two wrappers below are the plug-in's only way in. Options stay at the library's defaults. */
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "font/page_decoder.h"

unsigned char* decode_page_image(const char* path, int* width, int* height, int* channels) {
    /* 0 requested channels: the image keeps its file's own channel count. */
    return stbi_load(path, width, height, channels, 0);
}

void free_page_image(unsigned char* pixels) { stbi_image_free(pixels); }
