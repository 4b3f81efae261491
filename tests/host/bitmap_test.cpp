// The stand-in bitmap's layout is what lets the drawing tests catch a plug-in that strays: check
// that it really is laid out that way, and that its guards see a stray byte.
#include "host/bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

const struct {
    int depth;
    int pixelBytes;
    uint32_t mask;
} kDepths[] = {{8, 1, 0xFFu},      {15, 2, 0xFFFFu},     {16, 2, 0xFFFFu},
               {24, 3, 0xFFFFFFu}, {32, 4, 0xFFFFFFFFu}, {12, 4, 0xFFFFFFFFu}};

TEST(Bitmap, RowsAreApartPaddedAndInReverseOrder) {
    for (const auto& d : kDepths) {
        SCOPED_TRACE(d.depth);
        host::Bitmap bitmap(5, 4, d.depth);
        EXPECT_EQ(bitmap.width(), 5);
        EXPECT_EQ(bitmap.height(), 4);
        EXPECT_EQ(bitmap.depth(), d.depth);
        EXPECT_EQ(bitmap.pixelBytes(), d.pixelBytes);
        EXPECT_EQ(host::Bitmap::FromHandle(bitmap.handle()), &bitmap);
        unsigned char** rows = bitmap.rows();
        for (int y = 0; y + 1 < bitmap.height(); ++y) {
            // Row y + 1 lies below row y in memory, more than one row's pixels away.
            EXPECT_GT(rows[y] - rows[y + 1], 5 * d.pixelBytes) << y;
        }
        EXPECT_TRUE(bitmap.GuardsIntact());
    }
    EXPECT_EQ(host::Bitmap::FromHandle(nullptr), nullptr);
}

TEST(Bitmap, PixelsAreTheLowBitsInMachineOrder) {
    for (const auto& d : kDepths) {
        SCOPED_TRACE(d.depth);
        host::Bitmap bitmap(3, 2, d.depth);
        bitmap.Fill(0xA1B2C3D4u);
        bitmap.SetPixel(2, 1, 0x01020304u);
        EXPECT_EQ(bitmap.Pixel(0, 0), 0xA1B2C3D4u & d.mask);
        EXPECT_EQ(bitmap.Pixel(2, 1), 0x01020304u & d.mask);
        // The bytes in the row are those a store of the low bits would write.
        unsigned char expected[4];
        const uint32_t value = 0x01020304u & d.mask;
        std::memcpy(expected, &value, sizeof expected);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        EXPECT_EQ(std::memcmp(bitmap.rows()[1] + 2 * d.pixelBytes, expected + 4 - d.pixelBytes,
                              size_t(d.pixelBytes)),
                  0);
#else
        EXPECT_EQ(std::memcmp(bitmap.rows()[1] + 2 * d.pixelBytes, expected, size_t(d.pixelBytes)),
                  0);
#endif
        EXPECT_EQ(bitmap.Pixel(-1, 0), 0u);  // outside: nothing read or written
        bitmap.SetPixel(3, 0, 0xFFFFFFFFu);
        bitmap.SetPixel(0, -1, 0xFFFFFFFFu);
        EXPECT_TRUE(bitmap.GuardsIntact());
    }
}

TEST(Bitmap, GuardsSeeAByteWrittenAroundAnyRow) {
    for (const auto& d : kDepths) {
        SCOPED_TRACE(d.depth);
        host::Bitmap bitmap(4, 3, d.depth);
        bitmap.Fill(0);
        bitmap.OpenGuards();
        unsigned char** rows = bitmap.rows();
        const ptrdiff_t rowBytes = 4 * d.pixelBytes;
        // Every byte between two rows' pixels (rows lie in reverse), the byte before the lowest
        // row and the byte after the highest.
        std::vector<unsigned char*> outside = {rows[2] - 1, rows[0] + rowBytes};
        for (int y = 1; y < 3; ++y) {
            for (unsigned char* byte = rows[y] + rowBytes; byte < rows[y - 1]; ++byte) {
                outside.push_back(byte);
            }
        }
        for (unsigned char* byte : outside) {
            const unsigned char kept = *byte;
            *byte = static_cast<unsigned char>(kept + 1);
            EXPECT_FALSE(bitmap.GuardsIntact()) << static_cast<const void*>(byte);
            *byte = kept;
        }
        EXPECT_TRUE(bitmap.GuardsIntact());
    }
}

// The handle points at a structure of the engine's shape: the seven ints first, and the row
// table where the engine's drawing library puts it on this platform, unless a test moves it.
TEST(Bitmap, TheHandleIsTheEnginesStructureWithItsClipRectangle) {
    host::Bitmap bitmap(7, 5, 32);
    const unsigned char* start = reinterpret_cast<const unsigned char*>(bitmap.handle());
    int ints[7];
    std::memcpy(ints, start, sizeof ints);
    EXPECT_EQ(std::vector<int>(ints, ints + 7), (std::vector<int>{7, 5, 1, 0, 7, 0, 5}));
    const ptrdiff_t tableOffset = sizeof(void*) == 8 ? 96 : 64;
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(bitmap.rows()) - start, tableOffset);

    bitmap.structure().SetClip(1, 2, 3, 4);
    std::memcpy(ints, start, sizeof ints);
    EXPECT_EQ(std::vector<int>(ints, ints + 7), (std::vector<int>{7, 5, 1, 1, 3, 2, 4}));
    bitmap.structure().ClipOff();
    EXPECT_EQ(bitmap.structure().clipHead().clip, 0);
    EXPECT_EQ(bitmap.structure().clipHead().cr, 3);

    for (host::RowTable rowTable : {host::RowTable::FarAfterStart, host::RowTable::BeforeStart}) {
        host::Bitmap moved(7, 5, 32, rowTable);
        const unsigned char* table = reinterpret_cast<const unsigned char*>(moved.rows());
        const unsigned char* movedStart = reinterpret_cast<const unsigned char*>(moved.handle());
        EXPECT_TRUE(table < movedStart || table - movedStart > 1024);
        EXPECT_EQ(host::Bitmap::FromHandle(moved.handle()), &moved);
        moved.Fill(0x01020304u);
        EXPECT_EQ(moved.Pixel(6, 4), 0x01020304u);
        EXPECT_TRUE(moved.GuardsIntact());
    }
}

TEST(Bitmap, EmptyBitmapsHoldNoRowsAndAbsurdOnesAreRefused) {
    for (int size : {0, -3}) {
        host::Bitmap bitmap(size, size, 32);
        EXPECT_EQ(bitmap.width(), 0);
        EXPECT_EQ(bitmap.height(), 0);
        bitmap.Fill(1);
        EXPECT_TRUE(bitmap.GuardsIntact());
    }
    host::Bitmap noColumns(0, 2, 16);
    EXPECT_NE(noColumns.rows()[0], noColumns.rows()[1]);
    EXPECT_TRUE(noColumns.GuardsIntact());
    EXPECT_THROW(host::Bitmap(INT_MAX, INT_MAX, 32), std::bad_alloc);
}

}  // namespace
