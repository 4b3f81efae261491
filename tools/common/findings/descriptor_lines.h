// The line-by-line half of `letterwick check`. The plug-in's own reader reads the descriptor
// and tells a watcher what it does with each piece, attribute, table and entry
// (descriptor/descriptor_observer.h); this half only explains that, with line numbers, where
// the text reads otherwise than its author meant: letter case, a byte order mark, blanks before
// a line, tabs, glued keys, XML or binary forms, and which keys change what is drawn. Each
// rule lives in descriptor_lines/, in the file named after what it finds
// (descriptor_lines/rules.h lists them).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/common/findings/findings.h"
#include "tools/common/font_reader.h"

// One entry of a table as the lines filled it: the line that filled it last (0 when none did,
// so it stays cleared), and what the reader stored into it, field by field.
struct LineEntry {
    int line = 0;
    std::vector<std::pair<std::string, int32_t>> numbers;  // in the order they were stored
    bool hasFile = false;
    std::string file;  // the page file value as the reader stored it

    // The field's value: the last one stored, or 0 when none was.
    int32_t Number(const std::string& field) const;
};

struct DescriptorLines {
    // The final page, char and kerning tables, one LineEntry per entry.
    std::vector<LineEntry> pages;
    std::vector<LineEntry> chars;
    std::vector<LineEntry> kernings;
    int commonLine = 0;   // the last "common" line, 0 when there is none
    std::string charset;  // the info line's charset value, quotes dropped
};

// `form` is the descriptor's form (FormOf): of another form than text nothing is said about
// its lines; its tables are filled all the same.
DescriptorLines ScanDescriptorLines(const std::string& bytes, FontForm form, Findings& findings);

// Text from the file made safe to quote in a message: control bytes and bytes that are not
// UTF-8 become "?", and a long text is cut with "...".
std::string Shown(const std::string& text);
