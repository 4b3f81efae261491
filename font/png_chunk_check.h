/* A PNG's chunks walked before stb_image decodes it, for the one form its PNG reader cannot
   take without undefined behaviour.

   stb_image makes its buffer for the image data at the first IDAT chunk that holds any bytes;
   an IDAT chunk of no bytes before that one makes it add 0 to a null pointer and copy 0 bytes
   to it. PNG allows empty IDAT chunks, but no generator writes one first, so such a page is
   refused rather than decoded. A chunk length above 2^31 - 1, which PNG forbids, is refused
   too: stb_image skips such a chunk one way in memory and another in a file, so no walk could
   tell which chunk it reads next. */
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 2
#error "font/ sits above the code that includes it"
#endif

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when stb_image may decode the bytes: they are no PNG (the check is for PNG alone), or a
   PNG whose chunks up to its first IDAT chunk holding data are none of the above. A PNG cut
   short before that chunk passes: stb_image refuses it without reaching the fault. */
int png_chunks_fit_decoder(const unsigned char* bytes, size_t length);

/* The same for the file from where it stands; it is left standing there. 0 when its position
   cannot be read or restored. */
int png_file_chunks_fit_decoder(FILE* file);

#ifdef __cplusplus
}
#endif
