/* stb_image_write, for the PNG pages the benchmarks write at start. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
