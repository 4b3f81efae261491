// The engine's bitmap is the bitmap structure of its drawing library, in the engine's own copy of
// that library (3.6.0 to 3.6.3 and 4.0, every platform). The structure begins with seven ints,
//
//     w, h, clip, cl, cr, ct, cb
//
// the size, 1 when clipping is on, and the clip rectangle: columns cl up to but not including
// cr, rows ct up to but not including cb. It ends with the table of row pointers that
// GetRawBitmapSurface answers, a few pointer-sized fields after the ints. Nothing else of it is
// read, and no engine symbol is used.
//
// A host may hand over anything as a bitmap, so the seven ints count only when the structure is
// plainly that one: its row table lies a little after its start, where the ints could not
// overlap it, w and h are the size the engine reports, clip is 0 or 1, and the rectangle lies
// within the bitmap. The row table is checked first: only then is anything read behind the
// handle.
#include "plugin/engine_clip.h"

#include <cstring>

namespace {

// Plain ints on every platform the engine runs on, 32-bit forms included.
struct ClipFields {
    int w;
    int h;
    int clip;
    int cl;
    int cr;
    int ct;
    int cb;
};
static_assert(sizeof(int) == 4 && sizeof(ClipFields) == 7 * sizeof(int), "seven plain ints");

// Between the ints and the row table the drawing library keeps six pointer-sized fields and
// three more ints, so the table lies 64 bytes from the start on 32-bit platforms and 96 on
// 64-bit ones. The bound, 32 pointers (128 and 256 bytes), leaves room for another build of the
// library; a table farther away belongs to some other structure.
constexpr uintptr_t kFarthestRowTable = 32 * sizeof(void*);

bool RowTableEndsStructure(const BITMAP* bitmap, unsigned char* const* rows) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(bitmap);
    const uintptr_t table = reinterpret_cast<uintptr_t>(rows);
    if (table < start) return false;
    const uintptr_t offset = table - start;
    return offset >= sizeof(ClipFields) && offset <= kFarthestRowTable &&
           offset % alignof(unsigned char*) == 0;
}

bool Within(int value, int32_t limit) { return value >= 0 && value <= limit; }

}  // namespace

SurfaceRect EngineClip(const BITMAP* bitmap, unsigned char* const* rows, int32_t width,
                       int32_t height) noexcept {
    if (bitmap == nullptr || rows == nullptr || !RowTableEndsStructure(bitmap, rows)) {
        return kWholeSurface;
    }
    ClipFields fields;
    std::memcpy(&fields, bitmap, sizeof fields);
    if (fields.w != width || fields.h != height) return kWholeSurface;
    if (fields.clip != 0 && fields.clip != 1) return kWholeSurface;
    if (!Within(fields.cl, width) || !Within(fields.cr, width) || !Within(fields.ct, height) ||
        !Within(fields.cb, height)) {
        return kWholeSurface;
    }
    if (fields.clip == 0) return kWholeSurface;
    return SurfaceRect{fields.cl, fields.ct, fields.cr, fields.cb};
}
