// The rules that explain the descriptor's lines as the reader reads them. The line watcher
// (line_watcher.h) calls each as the reader tells it what it does; each lives in the file named
// after what it finds, and the codes it reports are named beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/findings/descriptor_lines/watched_line.h"
#include "tools/common/findings/findings.h"
#include "tools/common/font_reader.h"

// long_lines.cpp: line-too-long, said once the line's last piece has come.
class LongLines {
  public:
    // Each piece as it comes; `firstPiece` when it begins a line of the file.
    void Piece(int lineNumber, Kind kind, bool firstPiece, Findings& findings);
    // After the last piece.
    void End(Findings& findings);

  private:
    int line_ = 0;
    bool long_ = false;     // the line came in more than one piece
    bool matters_ = false;  // some piece was read as a line that changes what is drawn
};

// cut_lines.cpp: carriage-return, nul-byte. `stop` is where the reader's text of `piece` ends,
// at a CR or NUL.
void ReportCutLine(const WatchedLine& line, const std::string& piece, size_t stop,
                   Findings& findings);

// line_kinds.cpp: unknown-line, byte-order-mark, line-begins-with-blank, line-kind-case for a
// line the reader gives no kind, line-kind-prefix for one it does.
void ReportLineWithoutKind(const WatchedLine& line, Findings& findings);
void ReportPrefixWord(const WatchedLine& line, Findings& findings);

// known_keys.cpp: key-inside-value for an attribute whose "=" stands inside an earlier one's
// quoted value; key-twice and value-too-long for a key the reader reads.
bool InsideQuotedValue(const WatchedLine& line, const SeenAttribute& attribute);
void ReportKeyInsideValue(const WatchedLine& line, const SeenAttribute& attribute,
                          Findings& findings);
void ReportKnownKey(const WatchedLine& line, const SeenAttribute& attribute, bool givenBefore,
                    Findings& findings);

// unknown_keys.cpp: empty-key, key-glued-to-kind, tab-between-attributes, key-case,
// key-of-other-kind, unknown-key.
void ReportUnknownKey(const WatchedLine& line, const SeenAttribute& attribute, Findings& findings);

// page_file_quotes.cpp: page-file-half-quoted, page-file-unquoted.
void ReportPageFileQuotes(const WatchedLine& line, const std::string& value, Findings& findings);

// number_values.cpp: number-out-of-range, number-empty, number-quoted, number-trailing-text,
// number-not-a-number. `drawing` when the key changes what is drawn.
void ReportNumber(const WatchedLine& line, const SeenAttribute& attribute, bool drawing,
                  Findings& findings);

// table_positions.cpp: table-made-again for a count line that makes `table` anew,
// entry-before-count for an entry line the reader dropped, entry-overwritten and
// entry-out-of-order for one it stored at `index` over the entry of line `earlier` (0: none);
// `afterItsCount` when the last count line was the table's own.
void ReportTableMadeAgain(const WatchedLine& line, const LineTable& table, Findings& findings);
void ReportDroppedEntry(const WatchedLine& line, const LineTable& table, Findings& findings);
void ReportEntryPosition(const WatchedLine& line, const LineTable& table, int32_t index,
                         int earlier, bool afterItsCount, Findings& findings);

// table_counts.cpp: count-negative, count-too-small, count-too-large, once all lines are read.
void ReportCounts(const std::vector<const LineTable*>& tables, Findings& findings);
