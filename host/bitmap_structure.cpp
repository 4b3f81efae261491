#include "host/bitmap_structure.h"

#include <cstring>

namespace host {

namespace {

constexpr unsigned long kMark = 0x4C57424Dul;

// The structure up to its row table, with the types the engine's drawing library gives its
// fields, so that the table lies where the engine's does on this platform: 64 bytes from the
// start on 32-bit platforms, 96 on 64-bit ones. Two of the library's own fields carry the
// stand-in's: `id` marks a handle as one of ours and `extra` holds its owner.
struct StructureHead {
    ClipHead clip;
    void* vtable;
    void* writeBank;
    void* readBank;
    void* data;
    unsigned long id;
    void* extra;
    int xOffset;
    int yOffset;
    int segment;
};
static_assert(offsetof(StructureHead, clip) == 0, "the seven ints come first");
static_assert(sizeof(StructureHead) % sizeof(unsigned char*) == 0, "the row table follows");

constexpr size_t kHeadSlots = sizeof(StructureHead) / sizeof(unsigned char*);
constexpr size_t kFarGapSlots = 4096 / sizeof(unsigned char*);

StructureHead HeadAt(const void* structure) {
    StructureHead head;
    std::memcpy(&head, structure, sizeof head);
    return head;
}

}  // namespace

BitmapStructure::BitmapStructure(int width, int height, RowTable rowTable, void* owner) {
    const size_t tableSlots = static_cast<size_t>(height > 0 ? height : 0) + 1;
    switch (rowTable) {
        case RowTable::EndsStructure:
            block_.assign(kHeadSlots + tableSlots, nullptr);
            structure_ = block_.data();
            rows_ = structure_ + kHeadSlots;
            break;
        case RowTable::FarAfterStart:
            block_.assign(kHeadSlots + kFarGapSlots + tableSlots, nullptr);
            structure_ = block_.data();
            rows_ = structure_ + kHeadSlots + kFarGapSlots;
            break;
        case RowTable::BeforeStart:
            block_.assign(tableSlots + kHeadSlots, nullptr);
            rows_ = block_.data();
            structure_ = rows_ + tableSlots;
            break;
    }
    StructureHead head{};
    head.clip = ClipHead{width, height, 1, 0, width, 0, height};
    head.id = kMark;
    head.extra = owner;
    std::memcpy(structure_, &head, sizeof head);
}

BitmapStructure::~BitmapStructure() {
    // A handle kept past its structure must not pass for one of ours if the memory is reused.
    const unsigned long cleared = 0;
    std::memcpy(reinterpret_cast<unsigned char*>(structure_) + offsetof(StructureHead, id),
                &cleared, sizeof cleared);
}

void* BitmapStructure::OwnerOf(BITMAP* handle) {
    if (handle == nullptr) return nullptr;
    const StructureHead head = HeadAt(handle);
    return head.id == kMark ? head.extra : nullptr;
}

void BitmapStructure::SetClip(int left, int top, int right, int bottom) {
    ClipHead head = clipHead();
    head.clip = 1;
    head.cl = left;
    head.ct = top;
    head.cr = right;
    head.cb = bottom;
    SetClipHead(head);
}

void BitmapStructure::ClipOff() {
    ClipHead head = clipHead();
    head.clip = 0;
    SetClipHead(head);
}

ClipHead BitmapStructure::clipHead() const { return HeadAt(structure_).clip; }

void BitmapStructure::SetClipHead(const ClipHead& head) {
    std::memcpy(structure_, &head, sizeof head);
}

}  // namespace host
