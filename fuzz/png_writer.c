/* stb_image_write with internal linkage, so that it cannot clash with another copy. */
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "fuzz/png_writer.h"

#include <stb_image_write.h>

int write_png_file(const char* path, int width, int height, int channels,
                   const unsigned char* pixels) {
    return stbi_write_png(path, width, height, channels, pixels, width * channels);
}
