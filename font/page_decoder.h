/* Page image decoding (stb_image's stbi_load, stbi_load_from_memory and stbi_image_free, see
   stb_image_impl.c). */
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 2
#error "font/ sits above the code that includes it"
#endif

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Decodes the image file at path. Returns the pixels (rows top first, *channels bytes a pixel,
   no gap between rows) or null when the file cannot be opened or decoded. */
unsigned char* decode_page_image(const char* path, int* width, int* height, int* channels);

/* Decodes the image held in the length bytes at bytes, as decode_page_image decodes a file of
   those bytes. Null when they do not decode. */
unsigned char* decode_page_image_from_memory(const unsigned char* bytes, size_t length, int* width,
                                             int* height, int* channels);

/* Releases what either decoder returned; null is accepted. */
void free_page_image(unsigned char* pixels);

#ifdef __cplusplus
}
#endif
