// line-too-long: a line the reader takes in pieces, each after the first read as a line of its
// own.
#include <string>

#include "descriptor/descriptor_reader.h"
#include "tools/common/findings/descriptor_lines/rules.h"

void LongLines::Piece(int lineNumber, Kind kind, bool firstPiece, Findings& findings) {
    if (firstPiece) {
        // The start of a new line shows that the one before is complete, so its finding is made
        // here, before line_ and matters_ are overwritten. The last line has no successor and gets
        // its finding from LineWatcher::Finish.
        End(findings);
        line_ = lineNumber;
        matters_ = false;
    } else {
        long_ = true;
    }
    // An info line's first piece does not count, but a later piece read as a line of some kind
    // does, even info.
    matters_ = matters_ || (kind != Kind::kNone && (!firstPiece || kind != Kind::kInfo));
}

void LongLines::End(Findings& findings) {
    if (!long_) return;
    findings.Add(matters_ ? Severity::kChanges : Severity::kNote, "line-too-long", line_,
                 "this line is longer than " + std::to_string(DESCRIPTOR_PIECE_MAX) +
                     " characters: the plug-in reads it in pieces of " +
                     std::to_string(DESCRIPTOR_PIECE_MAX) +
                     " and takes each piece after the first as a line of its own, so what "
                     "stands from character " +
                     std::to_string(DESCRIPTOR_PIECE_MAX + 1) +
                     " on is not read as part of this line");
    long_ = false;
}
