// What a bitmap handle points at in the engine: the bitmap structure of the engine's drawing
// library. It begins with seven ints (w, h, clip, cl, cr, ct, cb), then come fields of the
// library's own, and it ends with the table of row pointers that GetRawBitmapSurface answers.
// Clipping starts on, to the whole bitmap, as that library makes a bitmap. Tests set another
// rectangle, or spoil the structure to see the plug-in distrust it. The stand-in's bitmaps and
// the benchmarks' hand over this.
#pragma once

#include <cstddef>
#include <vector>

#include "plugin/host_api.h"

namespace host {

// The seven ints at the start: the size, whether clipping is on (1) or off (0), and the clip
// rectangle, columns [cl, cr) and rows [ct, cb).
struct ClipHead {
    int w;
    int h;
    int clip;
    int cl;
    int cr;
    int ct;
    int cb;
};

// Where the row table lies. The engine's ends the structure; the others make a structure that
// is plainly not the engine's. Both keep the table in the structure's own block, so that where
// it lies does not hang on where the heap puts a second block.
enum class RowTable {
    EndsStructure,  // right after the structure's other fields, as in the engine
    FarAfterStart,  // in the same block, but kilobytes after the structure's start
    BeforeStart,    // in the same block, just before the structure's start
};

class BitmapStructure {
  public:
    // A structure for a bitmap of width × height (at least 0 each) with a table of height
    // entries, all null, and one more (so the table is never empty). `owner` is what OwnerOf
    // answers for its handle.
    BitmapStructure(int width, int height, RowTable rowTable, void* owner);
    ~BitmapStructure();
    BitmapStructure(const BitmapStructure&) = delete;
    BitmapStructure& operator=(const BitmapStructure&) = delete;

    BITMAP* handle() { return reinterpret_cast<BITMAP*>(structure_); }
    unsigned char** rows() { return rows_; }
    unsigned char* const* rows() const { return rows_; }

    // The owner given for the structure behind a handle; null for null or for a handle that is
    // not one of these.
    static void* OwnerOf(BITMAP* handle);

    // Clipping as the engine's GUI controls set it: on, to columns [left, right) and rows
    // [top, bottom), written as given. ClipOff turns it off and keeps the rectangle.
    void SetClip(int left, int top, int right, int bottom);
    void ClipOff();
    // The seven ints as they stand, and all of them written as given, such as a size that is
    // not the bitmap's or a clip flag of 2.
    ClipHead clipHead() const;
    void SetClipHead(const ClipHead& head);

  private:
    std::vector<unsigned char*> block_;  // the structure and the table
    unsigned char** structure_;          // into block_
    unsigned char** rows_;               // into block_
};

}  // namespace host
