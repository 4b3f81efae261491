// Test support: two descriptor records compared byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "descriptor/font_descriptor.h"

namespace testing_support {

// Every field and every entry within the counts, where entries no line filled must be cleared
// in both; page names as texts, since their addresses differ.
inline void ExpectSameRecord(const FontDescriptor& file, const FontDescriptor& source) {
    FontDescriptor a, b;
    std::memcpy(&a, &file, sizeof a);
    std::memcpy(&b, &source, sizeof b);
    a.pageTable = b.pageTable = nullptr;
    a.charTable = b.charTable = nullptr;
    a.kerningTable = b.kerningTable = nullptr;
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "the records' own fields differ";

    ASSERT_EQ(file.pageTable == nullptr, source.pageTable == nullptr);
    const int32_t pages = file.pages;
    for (int32_t i = 0; i < pages && file.pageTable != nullptr; ++i) {
        const PageEntry& x = file.pageTable[i];
        const PageEntry& y = source.pageTable[i];
        EXPECT_EQ(x.id, y.id) << "page " << i;
        ASSERT_EQ(x.file == nullptr, y.file == nullptr) << "page " << i;
        if (x.file != nullptr) {
            EXPECT_STREQ(x.file, y.file) << "page " << i;
        }
    }
    ASSERT_EQ(file.charTable == nullptr, source.charTable == nullptr);
    if (file.charTable != nullptr) {
        EXPECT_EQ(std::memcmp(file.charTable, source.charTable,
                              size_t(file.charsCount) * sizeof(CharEntry)),
                  0);
    }
    ASSERT_EQ(file.kerningTable == nullptr, source.kerningTable == nullptr);
    if (file.kerningTable != nullptr) {
        EXPECT_EQ(std::memcmp(file.kerningTable, source.kerningTable,
                              size_t(file.kerningsCount) * sizeof(KerningEntry)),
                  0);
    }
}

}  // namespace testing_support
