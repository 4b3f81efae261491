/*
 * Turns the reader's events into findings and a record of which line filled which table slot. A
 * piece resets the per-line state, and the attribute, table and entry events after it are judged
 * against that state until the next piece. An entry event picks a slot, and values stored later on
 * the same line are written through it. Finish closes the long-line check, weighs the counts and
 * moves the slots out, so it belongs after the last event and is called once.
 */
#include "tools/common/findings/descriptor_lines/line_watcher.h"

#include <algorithm>
#include <utility>

void LineWatcher::Piece(int lineNumber, std::string_view piece, Kind kind) {
    // Read before the next statement overwrites it: a piece begins a line of the file only if the
    // piece before it ended in LF.
    const bool firstPiece = atLineStart_;
    atLineStart_ = !piece.empty() && piece.back() == '\n';
    longLines_.Piece(lineNumber, kind, firstPiece, findings_);

    line_.number = lineNumber;
    line_.kind = kind;
    line_.attributes.clear();
    keysSeen_.clear();
    // Cleared with each piece, so that attributes of this line cannot be written into the slot of
    // an earlier one.
    entry_ = nullptr;
    countGiven_ = false;
    // The reader's text ends at the first LF, CR or NUL.
    const std::string whole(piece);
    // The length 3 keeps the NUL in the search set; without it the string would end after the CR.
    // For a line ending in CR LF the stop is the CR, so ReportCutLine is called.
    const size_t stop = whole.find_first_of(std::string("\n\r\0", 3));
    line_.text = whole.substr(0, stop);
    if (stop != std::string::npos && whole[stop] != '\n') {
        ReportCutLine(line_, whole, stop, findings_);
    }
    if (kind == Kind::kNone) {
        if (firstPiece) ReportLineWithoutKind(line_, findings_);
        return;
    }
    ReportPrefixWord(line_, findings_);
    if (kind == Kind::kCommon) commonLine_ = lineNumber;
}

void LineWatcher::Attribute(const ObservedAttribute& observed) {
    SeenAttribute attribute{
        observed.keyStart,         observed.equals,
        std::string(observed.key), std::string(observed.value),
        observed.valueCut,         observed.field,
        observed.stored,           observed.numberCount > 0 ? observed.numbers[0] : 0};
    // Tested before the push below, so the attribute is held only against those before it on the
    // line.
    const bool inside = InsideQuotedValue(line_, attribute);
    line_.attributes.push_back(attribute);
    if (attribute.stored) Keep(observed);
    if (inside) {
        ReportKeyInsideValue(line_, attribute, findings_);
        return;
    }
    ReportAttribute(attribute);
}

void LineWatcher::ReportAttribute(const SeenAttribute& attribute) {
    if (line_.kind == Kind::kInfo && attribute.key == "charset") {
        charset_ = attribute.value;
        if (charset_.size() >= 2 && charset_.front() == '"' && charset_.back() == '"') {
            charset_ = charset_.substr(1, charset_.size() - 2);
        }
    }
    if (attribute.field == nullptr) {
        ReportUnknownKey(line_, attribute, findings_);
        return;
    }
    ReportKnownKey(line_, attribute, Contains(keysSeen_, attribute.key), findings_);
    keysSeen_.push_back(attribute.key);
    if (attribute.key == "file") {
        ReportPageFileQuotes(line_, attribute.value, findings_);
    } else if (attribute.key != "padding" && attribute.key != "spacing" && attribute.stored) {
        ReportNumber(line_, attribute, Contains(DrawingKeys(line_.kind), attribute.key), findings_);
    }
}

void LineWatcher::Table(DescriptorTable which, int32_t declared, int32_t size) {
    LineTable& table = TableOf(which);
    // Must run before the fields are reset, since it reports the entries the old table is about to
    // lose.
    ReportTableMadeAgain(line_, table, findings_);
    table.exists = true;
    table.countLine = line_.number;
    table.countGiven = countGiven_;
    table.declared = declared;
    table.size = size;
    table.slots.assign(size_t(std::max(size, 0)), LineEntry());
    table.linesStored = 0;
    lastTable_ = &table;
}

void LineWatcher::Entry(DescriptorTable which, int32_t index, EntryFate fate) {
    LineTable& table = TableOf(which);
    if (fate == EntryFate::kDropped) {
        ReportDroppedEntry(line_, table, findings_);
        return;
    }
    const size_t slot = size_t(index);
    // Growing the vector can move its slots, so entry_ is taken only after this.
    if (slot >= table.slots.size()) table.slots.resize(slot + 1);
    const int earlier = table.slots[slot].line;
    ReportEntryPosition(line_, table, index, earlier, lastTable_ == &table, findings_);
    // A line that replaces an earlier entry is not counted again, so this stays the number of
    // filled slots.
    if (earlier == 0) ++table.linesStored;
    table.slots[slot].line = line_.number;
    entry_ = &table.slots[slot];
}

DescriptorLines LineWatcher::Finish() {
    longLines_.End(findings_);
    ReportCounts({&pages_, &chars_, &kernings_}, findings_);
    DescriptorLines result;
    result.pages = std::move(pages_.slots);
    result.chars = std::move(chars_.slots);
    result.kernings = std::move(kernings_.slots);
    result.commonLine = commonLine_;
    result.charset = charset_;
    return result;
}

LineTable& LineWatcher::TableOf(DescriptorTable which) {
    return which == DescriptorTable::kPages   ? pages_
           : which == DescriptorTable::kChars ? chars_
                                              : kernings_;
}

void LineWatcher::Keep(const ObservedAttribute& observed) {
    const std::string field = observed.field;
    if ((line_.kind == Kind::kCommon && field == "pages") || field == "charsCount" ||
        field == "kerningsCount") {
        countGiven_ = true;
    }
    if (entry_ == nullptr) return;
    // An attribute without numbers is kept as the file name; of one with several, only the first
    // number is kept.
    if (observed.numberCount == 0) {
        entry_->hasFile = true;
        entry_->file = std::string(observed.value);
        return;
    }
    entry_->numbers.emplace_back(field, observed.numbers[0]);
}
