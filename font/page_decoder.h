/* Page image decoding: the plug-in's only way into stb_image (see stb_image_impl.c).

   A page's header is read before any pixel: an image that claims more than
   PAGE_IMAGE_MAX_SIDE pixels a side or PAGE_IMAGE_MAX_PIXELS in all is never decoded, because
   stb_image sizes its buffers from the header alone, and a few dozen bytes can claim gigabytes.
   Such a file costs no more than its header read, whatever its format or its name. */
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 2
#error "font/ sits above the code that includes it"
#endif

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The largest page decoded: 16384 a side, far past any page a font generator writes, and 2^26
   pixels in all, which at 4 channels is 256 MiB of pixels. */
#define PAGE_IMAGE_MAX_SIDE 16384
#define PAGE_IMAGE_MAX_PIXELS (1L << 26)

/* What a page image's header says. */
typedef enum PageImageHeader {
    PAGE_IMAGE_FITS = 0,    /* a header stb_image reads, within the limits: decoding may start */
    PAGE_IMAGE_TOO_LARGE,   /* a header stb_image reads, claiming more than the limits */
    PAGE_IMAGE_NOT_OPENED,  /* the file cannot be opened */
    PAGE_IMAGE_NOT_AN_IMAGE /* no header of a format stb_image reads (or a broken one) */
} PageImageHeader;

/* Reads the header of the image file at path, and no pixel. *width and *height get the size
   the header claims when it is PAGE_IMAGE_FITS or PAGE_IMAGE_TOO_LARGE, else 0. */
PageImageHeader read_page_image_header(const char* path, int* width, int* height);

/* The same for an image held in memory (the length bytes at bytes). */
PageImageHeader read_page_image_header_from_memory(const unsigned char* bytes, size_t length,
                                                   int* width, int* height);

/* Decodes the image file at path. Returns the pixels (rows top first, *channels bytes a pixel,
   no gap between rows) or null when the file cannot be opened, its header is not
   PAGE_IMAGE_FITS, it is a PNG that png_chunk_check.h keeps from stb_image, or its pixels
   cannot be decoded; on null the three outputs are 0. The
   header is read once, from the same opened file that is decoded. */
unsigned char* decode_page_image(const char* path, int* width, int* height, int* channels);

/* The same for an image held in memory (the length bytes at bytes), with the same header check. */
unsigned char* decode_page_image_from_memory(const unsigned char* bytes, size_t length, int* width,
                                             int* height, int* channels);

/* Whether an image of this size and channel count (the ones decoding gives) may be decoded
   and kept: 0 refuses it. */
typedef int (*PageImageAccept)(void* context, int width, int height, int channels);

/* The two above, asking `accept` first: asked with the header's claim before any pixel is
   decoded, and with what decoding gave after. A refused image gives null and, alone of all
   nulls, leaves the size and channel count it was refused for in the outputs. */
unsigned char* decode_page_image_if(const char* path, PageImageAccept accept, void* context,
                                    int* width, int* height, int* channels);
unsigned char* decode_page_image_from_memory_if(const unsigned char* bytes, size_t length,
                                                PageImageAccept accept, void* context, int* width,
                                                int* height, int* channels);

/* Releases what any decoder returned; null is accepted. */
void free_page_image(unsigned char* pixels);

#ifdef __cplusplus
}
#endif
