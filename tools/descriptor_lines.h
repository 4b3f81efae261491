// The line-by-line half of `letterwick check`: goes through the descriptor's bytes the way the
// plug-in's reader does (pieces of at most 1027 characters, kinds by their first characters,
// an attribute at every "=", one running entry position for all three tables) and reports,
// with line numbers, every place where what the reader takes differs from what the text says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/findings.h"

struct DescriptorLines {
    // For each entry of the final page, char and kerning tables: the line that filled it last,
    // or 0 when no line did (the entry stays cleared).
    std::vector<int> pageLines;
    std::vector<int> charLines;
    std::vector<int> kerningLines;
    int commonLine = 0;   // the last "common" line, 0 when there is none
    std::string charset;  // the info line's charset value, quotes dropped
};

DescriptorLines ScanDescriptorLines(const std::string& bytes, Findings& findings);

// Text from the file made safe to quote in a message: control bytes and bytes that are not
// UTF-8 become "?", and a long text is cut with "...".
std::string Shown(const std::string& text);
