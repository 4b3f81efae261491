/* stb_image, compiled into the plug-in with internal linkage: every stbi_ function is static
   to this file, so none can clash with another copy in the host or leave the library. The
   functions of page_decoder.h below are the plug-in's only way in. Options stay at the
   library's defaults but one: its failure reason and per-thread flags are plain statics
   (STBI_NO_THREAD_LOCALS), so the plug-in holds no thread-local storage. It decodes on the
   thread that calls it, never sets the flags or reads the reason, and a thread's slot for a
   library outlives the library when the engine unloads it: LeakSanitizer read such a stale
   slot in the tests that load and unload the plug-in, and failed. */
#include <limits.h>
#include <stdio.h>

#define STB_IMAGE_STATIC
#define STBI_NO_THREAD_LOCALS
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "descriptor/named_file.h"
#include "font/page_decoder.h"
#include "font/png_chunk_check.h"

/* The one place the size limits are applied. The header judged is the one stbi_load would size
   its buffers from: no file has the signatures of two formats, and TGA, the one format without
   a signature, is tried last by stbi_info and stbi_load alike. A file whose signature matches
   but whose header stbi_info cannot read is refused: TGA's header test rejects the first two
   bytes of every signature, so stbi_info fails rather than read it as another format. */
static PageImageHeader judge_header(int known, int infoWidth, int infoHeight, int* width,
                                    int* height) {
    *width = 0;
    *height = 0;
    if (!known || infoWidth <= 0 || infoHeight <= 0) return PAGE_IMAGE_NOT_AN_IMAGE;
    *width = infoWidth;
    *height = infoHeight;
    if (infoWidth > PAGE_IMAGE_MAX_SIDE || infoHeight > PAGE_IMAGE_MAX_SIDE ||
        (long long)infoWidth * infoHeight > PAGE_IMAGE_MAX_PIXELS) {
        return PAGE_IMAGE_TOO_LARGE;
    }
    return PAGE_IMAGE_FITS;
}

/* Both also give the channel count the header claims, the one decoding gives. */
static PageImageHeader read_file_header(FILE* file, int* width, int* height, int* channels) {
    int infoWidth = 0, infoHeight = 0;
    /* Reads the header and seeks back to where the file stood. */
    const int known = stbi_info_from_file(file, &infoWidth, &infoHeight, channels);
    return judge_header(known, infoWidth, infoHeight, width, height);
}

static PageImageHeader read_memory_header(const unsigned char* bytes, size_t length, int* width,
                                          int* height, int* channels) {
    int infoWidth = 0, infoHeight = 0;
    int known = 0;
    *channels = 0;
    /* stb_image takes the length as an int. */
    if (bytes != NULL && length > 0 && length <= INT_MAX) {
        known = stbi_info_from_memory(bytes, (int)length, &infoWidth, &infoHeight, channels);
    }
    return judge_header(known, infoWidth, infoHeight, width, height);
}

/* Page files are opened as the descriptor is (descriptor/named_file.h). */
PageImageHeader read_page_image_header(const char* path, int* width, int* height) {
    FILE* file = open_named_file(path, "rb");
    PageImageHeader header;
    int channels = 0;
    *width = 0;
    *height = 0;
    if (file == NULL) return PAGE_IMAGE_NOT_OPENED;
    header = read_file_header(file, width, height, &channels);
    fclose(file);
    return header;
}

PageImageHeader read_page_image_header_from_memory(const unsigned char* bytes, size_t length,
                                                   int* width, int* height) {
    int channels = 0;
    return read_memory_header(bytes, length, width, height, &channels);
}

/* Leaves the outputs 0 when decoding failed: stb_image may have written the header's size. */
static unsigned char* decoded(unsigned char* pixels, int* width, int* height, int* channels) {
    if (pixels == NULL) {
        *width = 0;
        *height = 0;
        *channels = 0;
    }
    return pixels;
}

/* Any image is accepted. */
static int any_image(void* context, int width, int height, int channels) {
    (void)context;
    (void)width;
    (void)height;
    (void)channels;
    return 1;
}

/* The pixels as decoded, unless they are refused after all: the header's channel count is the
   one decoding gives, and this makes sure of it. */
static unsigned char* accepted(unsigned char* pixels, PageImageAccept accept, void* context,
                               int* width, int* height, int* channels) {
    if (pixels != NULL && !accept(context, *width, *height, *channels)) {
        stbi_image_free(pixels);
        return NULL; /* the outputs hold what was decoded: a refusal */
    }
    return decoded(pixels, width, height, channels);
}

unsigned char* decode_page_image(const char* path, int* width, int* height, int* channels) {
    return decode_page_image_if(path, any_image, NULL, width, height, channels);
}

unsigned char* decode_page_image_if(const char* path, PageImageAccept accept, void* context,
                                    int* width, int* height, int* channels) {
    FILE* file = open_named_file(path, "rb");
    unsigned char* pixels = NULL;
    *width = *height = *channels = 0;
    if (file == NULL) return NULL;
    if (read_file_header(file, width, height, channels) == PAGE_IMAGE_FITS) {
        if (!accept(context, *width, *height, *channels)) {
            fclose(file);
            return NULL; /* the outputs hold the claim */
        }
        if (png_file_chunks_fit_decoder(file)) {
            /* 0 requested channels: the image keeps its file's own channel count. */
            pixels = stbi_load_from_file(file, width, height, channels, 0);
        }
    }
    fclose(file);
    return accepted(pixels, accept, context, width, height, channels);
}

unsigned char* decode_page_image_from_memory(const unsigned char* bytes, size_t length, int* width,
                                             int* height, int* channels) {
    return decode_page_image_from_memory_if(bytes, length, any_image, NULL, width, height,
                                            channels);
}

unsigned char* decode_page_image_from_memory_if(const unsigned char* bytes, size_t length,
                                                PageImageAccept accept, void* context, int* width,
                                                int* height, int* channels) {
    unsigned char* pixels = NULL;
    *width = *height = *channels = 0;
    if (read_memory_header(bytes, length, width, height, channels) == PAGE_IMAGE_FITS) {
        if (!accept(context, *width, *height, *channels)) return NULL; /* as above */
        if (png_chunks_fit_decoder(bytes, length)) {
            pixels = stbi_load_from_memory(bytes, (int)length, width, height, channels, 0);
        }
    }
    return accepted(pixels, accept, context, width, height, channels);
}

void free_page_image(unsigned char* pixels) { stbi_image_free(pixels); }
