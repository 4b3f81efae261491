/* PNG writing for the fuzz targets (stb_image_write, compiled in png_writer.c). */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Writes width × height pixels of `channels` bytes, rows packed; non-zero on success. */
int write_png_file(const char* path, int width, int height, int channels,
                   const unsigned char* pixels);

#ifdef __cplusplus
}
#endif
