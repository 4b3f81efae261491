// The watcher the plug-in's reader tells what it does with each piece, attribute, table and
// entry (descriptor/descriptor_observer.h). It keeps which line filled which table entry and
// hands each event to the rules (rules.h) that explain it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "descriptor/descriptor_observer.h"
#include "tools/common/findings/descriptor_lines.h"
#include "tools/common/findings/descriptor_lines/rules.h"
#include "tools/common/findings/descriptor_lines/watched_line.h"
#include "tools/common/findings/findings.h"

class LineWatcher final : public DescriptorObserver {
  public:
    explicit LineWatcher(Findings& findings) : findings_(findings) {}

    void Piece(int lineNumber, std::string_view piece, Kind kind) override;
    void Attribute(const ObservedAttribute& observed) override;
    void Table(DescriptorTable which, int32_t declared, int32_t size) override;
    void Entry(DescriptorTable which, int32_t index, EntryFate fate) override;

    // After the reader's last event: the tables as the lines filled them.
    DescriptorLines Finish();

  private:
    LineTable& TableOf(DescriptorTable which);
    // What the reader stored into the line's entry, or the count it read.
    void Keep(const ObservedAttribute& observed);
    void ReportAttribute(const SeenAttribute& attribute);

    Findings& findings_;
    LineTable pages_{DescriptorTable::kPages, Kind::kCommon, "page", "pages", "pages"};
    LineTable chars_{DescriptorTable::kChars, Kind::kChars, "char", "count", "glyphs"};
    LineTable kernings_{DescriptorTable::kKernings, Kind::kKernings, "kerning", "count",
                        "kerning pairs"};
    LineTable* lastTable_ = nullptr;  // the table the last count line made
    bool atLineStart_ = true;
    LongLines longLines_;
    WatchedLine line_;                   // the piece being read
    std::vector<std::string> keysSeen_;  // the known keys read so far on it
    LineEntry* entry_ = nullptr;         // the entry the piece fills; points into a table's slots
    bool countGiven_ = false;
    int commonLine_ = 0;
    std::string charset_;
};
