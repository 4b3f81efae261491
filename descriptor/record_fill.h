// The record filled element by element, for the readers of the XML and binary forms: an
// element of a kind does to the record exactly what a text line of that kind does (the same
// keys and fields, count elements making their tables anew, entries past a count extending
// the table, the same bounds), so every form gives the record its text twin gives. Private to
// descriptor/; implemented beside the text reader, whose rules it shares.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 1
#error "descriptor/ sits above the code that includes it"
#endif

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "descriptor/descriptor_observer.h"
#include "descriptor/font_descriptor.h"

class RecordFill {
  public:
    // `observer` (may be null) is told what each element does, as the text reader tells it.
    explicit RecordFill(DescriptorObserver* observer) noexcept : observer_(observer) {}
    ~RecordFill();
    RecordFill(const RecordFill&) = delete;
    RecordFill& operator=(const RecordFill&) = delete;

    // Starts a record for an input of `bytesTotal` bytes; false when memory ran out.
    bool Start(int64_t bytesTotal) noexcept;

    // One element of `kind` (kNone for an element of no use: only a watcher hears of its
    // attributes), standing at `line` (0 when the form has none) with `bytesLeft` bytes of the
    // input from where it starts on.
    void Begin(DescriptorLineKind kind, int line, int64_t bytesLeft) noexcept;
    // An attribute of the element begun last, its value as text: a number converts as in the
    // text form, a page file name is stored as the text form stores file="value".
    void Text(std::string_view key, std::string_view value) noexcept;
    // The same for NUL-ended texts, as an XML parser hands them out: a number is read where it
    // stands.
    void Attribute(const char* key, const char* value) noexcept;
    // An attribute whose value the form gives as a number.
    void Number(std::string_view key, int32_t value) noexcept;
    void End() noexcept;

    // The entries the table holds now (0 when it has not been made).
    int32_t Count(DescriptorTable table) const noexcept;

    // The record, or null when memory ran out; the fill owns nothing afterwards.
    FontDescriptor* Finish() noexcept;

  private:
    struct State;
    DescriptorObserver* observer_;
    State* state_ = nullptr;
};
