// An observer of the descriptor reader that hears everything and keeps a little of it, so that
// each call is made and none is optimised away: the fuzz targets read each input once plain and
// once observed, and require the same record.
#pragma once

#include <cstdint>
#include <string_view>

#include "descriptor/descriptor_reader.h"

namespace fuzz {

class Listener final : public DescriptorObserver {
  public:
    void Piece(int lineNumber, std::string_view piece, DescriptorLineKind) override {
        heard += uint64_t(lineNumber) + piece.size();
    }
    void Attribute(const ObservedAttribute& attribute) override {
        heard += attribute.key.size() + attribute.value.size() + uint64_t(attribute.numberCount);
    }
    void Table(DescriptorTable, int32_t declared, int32_t size) override {
        heard += uint64_t(uint32_t(declared)) + uint64_t(size);
    }
    void Entry(DescriptorTable, int32_t index, EntryFate) override { heard += uint64_t(index); }
    uint64_t heard = 0;
};

}  // namespace fuzz
