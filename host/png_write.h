/* PNG output through stb_image_write (see png_write.c): the pictures and page images that the
   tool, the tests, the benchmarks and the fuzz targets write. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Writes width × height pixels of `channels` bytes (1 grey, 3 RGB, 4 RGBA), rows top first,
   `stride` bytes apart. Returns 0 when the file cannot be written. */
int write_png_file(const char* path, int width, int height, int channels, const void* pixels,
                   int stride);

/* The bytes as a zlib stream, as PNG's image data holds them, in a buffer released with
   free_zlib_compressed; null when there is no memory for it. */
unsigned char* zlib_compress(const void* bytes, int length, int* compressedLength);
void free_zlib_compressed(unsigned char* compressed);

#ifdef __cplusplus
}
#endif
