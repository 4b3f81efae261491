/* Page image decoding (stb_image's stbi_load and stbi_image_free, see stb_image_impl.c). */
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 2
#error "font/ sits above the code that includes it"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Decodes the image file at path. Returns the pixels (rows top first, *channels bytes a pixel,
   no gap between rows) or null when the file cannot be opened or decoded. */
unsigned char* decode_page_image(const char* path, int* width, int* height, int* channels);

/* Releases what decode_page_image returned; null is accepted. */
void free_page_image(unsigned char* pixels);

#ifdef __cplusplus
}
#endif
