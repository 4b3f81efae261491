// table-made-again, entry-before-count, entry-overwritten, entry-out-of-order: where the
// reader puts an entry line, and what it drops. One running position serves all three tables.
#include <string>

#include "tools/common/findings/descriptor_lines/rules.h"

void ReportTableMadeAgain(const WatchedLine& line, const LineTable& table, Findings& findings) {
    // The first count line finds no table, and a table without stored entries has nothing to lose,
    // so both pass without a word. A repeated count line is therefore reported only when entries
    // are really dropped.
    if (!table.exists || table.linesStored == 0) return;
    findings.Add(
        Severity::kChanges, "table-made-again", line.number,
        "a second " + table.CountLineName() + " line makes the " + table.entryWord +
            " table anew: the " + Counted(table.linesStored, table.EntryName(), table.entries) +
            " of the lines before it " + (table.linesStored == 1 ? "is" : "are") + " dropped");
}

void ReportDroppedEntry(const WatchedLine& line, const LineTable& table, Findings& findings) {
    // The message blames a missing count line, so it is given only when that is the cause; an
    // entry dropped although its table exists gets no finding here.
    if (table.exists) return;
    findings.Add(Severity::kChanges, "entry-before-count", line.number,
                 std::string("this ") + table.entryWord + " line comes before any " +
                     table.CountLineName() +
                     " line, so the plug-in has no table for it and drops it");
}

void ReportEntryPosition(const WatchedLine& line, const LineTable& table, int32_t index,
                         int earlier, bool afterItsCount, Findings& findings) {
    if (earlier != 0) {
        findings.Add(Severity::kChanges, "entry-overwritten", line.number,
                     std::string("this ") + table.entryWord + " line lands at position " +
                         std::to_string(index) + " of the " + table.entryWord +
                         " table and replaces the " + table.EntryName() + " of line " +
                         std::to_string(earlier) +
                         ": one running position serves the page, char and kerning tables, so "
                         "each table's lines must follow its own count line");
    } else if (!afterItsCount) {
        // The slot was free, so nothing is lost, but the latest count line made another table, as
        // when a char line follows the kerning count line.
        findings.Add(Severity::kNote, "entry-out-of-order", line.number,
                     std::string("this ") + table.entryWord + " line lands at position " +
                         std::to_string(index) + " of the " + table.entryWord +
                         " table, not after the " + table.entryWord +
                         " lines before it: one running position serves all three tables");
    }
}
