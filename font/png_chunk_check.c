#include "font/png_chunk_check.h"

#include <stdint.h>
#include <string.h>

/* Bytes read in order, from memory or from a file: the walk needs nothing else. */
typedef struct ChunkSource {
    FILE* file;                 /* or null: then the bytes below */
    const unsigned char* bytes; /* not owned */
    size_t length;
    size_t at;
} ChunkSource;

static int source_read(ChunkSource* source, unsigned char* out, size_t count) {
    if (source->file != NULL) return fread(out, 1, count, source->file) == count;
    if (source->length - source->at < count) return 0;
    memcpy(out, source->bytes + source->at, count);
    source->at += count;
    return 1;
}

/* count is at most 2^31 - 1 + 4 here, in two steps, so that a 32-bit long takes each. */
static int source_skip(ChunkSource* source, uint32_t count) {
    if (source->file != NULL) {
        const uint32_t first = count > 4 ? count - 4 : count;
        return fseek(source->file, (long)first, SEEK_CUR) == 0 &&
               fseek(source->file, (long)(count - first), SEEK_CUR) == 0;
    }
    if (source->length - source->at < count) return 0;
    source->at += count;
    return 1;
}

static uint32_t big_endian(const unsigned char* bytes) {
    return (uint32_t)bytes[0] << 24 | (uint32_t)bytes[1] << 16 | (uint32_t)bytes[2] << 8 |
           (uint32_t)bytes[3];
}

static const unsigned char kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

/* The walk takes the chunks in order, as stb_image does: each is its length, its type, that
   many bytes and a checksum. */
static int chunks_fit(ChunkSource* source) {
    unsigned char head[8];
    if (!source_read(source, head, sizeof head) || memcmp(head, kPngSignature, 8) != 0) return 1;
    for (;;) {
        uint32_t length;
        if (!source_read(source, head, sizeof head)) return 1;
        length = big_endian(head);
        if (length > 0x7FFFFFFFu) return 0;
        if (memcmp(head + 4, "IDAT", 4) == 0) return length > 0;
        if (memcmp(head + 4, "IEND", 4) == 0) return 1;
        if (!source_skip(source, length + 4)) return 1;
    }
}

int png_chunks_fit_decoder(const unsigned char* bytes, size_t length) {
    ChunkSource source = {NULL, bytes, bytes == NULL ? 0 : length, 0};
    return chunks_fit(&source);
}

int png_file_chunks_fit_decoder(FILE* file) {
    ChunkSource source = {file, NULL, 0, 0};
    const long start = ftell(file);
    int fits;
    if (start < 0) return 0;
    fits = chunks_fit(&source);
    clearerr(file);
    if (fseek(file, start, SEEK_SET) != 0) return 0;
    return fits;
}
