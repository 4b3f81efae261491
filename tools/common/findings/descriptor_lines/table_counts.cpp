// count-negative, count-too-small, count-too-large: each table's count against the entry lines
// that came for it.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/findings/descriptor_lines/rules.h"
#include "tools/common/findings/descriptor_lines/watched_line.h"

// Each table's count against the entry lines that came for it. A count line without its
// key keeps the count the table had; a count larger than the rest of the file could fill
// gets a table of what it could.
void ReportCounts(const std::vector<const LineTable*>& tables, Findings& findings) {
    for (const LineTable* table : tables) {
        // A table that no count line made has no count to compare; ReportDroppedEntry has already
        // spoken for its lines.
        if (!table->exists) continue;
        const int64_t declared = table->declared;
        const int64_t lines = table->linesStored;
        const std::string word = table->entryWord;
        // The opening words of each message below. The page count is named by its key alone, the
        // other two by the word of their count line and "count=". When the count line left out its
        // key, the text says so, because the number shown was not written there.
        const std::string said =
            table->countGiven
                ? (table->which == DescriptorTable::kPages ? std::string("pages=")
                                                           : table->CountLineName() + " count=") +
                      std::to_string(declared)
                : "this " + table->CountLineName() + " line gives no " + table->countKey +
                      "=, so the table keeps the count it had, " + std::to_string(declared);
        // Has to be tested first: a negative count is also smaller than the number of lines, even
        // when that is 0, and would otherwise be reported as too small.
        if (declared < 0) {
            findings.Add(Severity::kNote, "count-negative", table->countLine,
                         said + " is negative; the plug-in makes the table empty" +
                             (lines > 0 ? " and then makes room for the " +
                                              Counted(lines, word + " line", word + " lines") +
                                              " that follow"
                                        : std::string()));
        } else if (lines > declared) {
            // With a count of 2 and 3 filled slots, the message names 3. An entry written over an
            // earlier one does not raise that number.
            findings.Add(Severity::kNote, "count-too-small", table->countLine,
                         said + ", but " + Counted(lines, word + " line", word + " lines") +
                             (lines == 1 ? " follows" : " follow") +
                             "; the plug-in makes room for all " + std::to_string(lines) +
                             " (readers that trust the count drop the lines past it)");
        } else if (lines < table->size) {
            // Measured against the size the table got, not the count written, since the two can
            // differ. With a count of 1000, a size of 40 and 30 lines, 10 entries are empty, and
            // the size below the count adds the clause about the rest of the file.
            const int64_t empty = table->size - lines;
            const std::string follow = lines == 1
                                           ? "1 " + word + " line follows"
                                           : std::to_string(lines) + " " + word + " lines follow";
            const std::string bounded =
                table->size < declared
                    ? "; the plug-in makes the table only as large as the rest of the file "
                      "could fill, " +
                          std::to_string(table->size) + " entries, and "
                    : "; ";
            // The wording parts here because a page without a line lacks its image, while an
            // unused glyph or kerning entry has no effect.
            const std::string rest =
                table->which == DescriptorTable::kPages
                    ? (empty == 1 ? "the page without a line has no image"
                                  : "the pages without a line have no image")
                    : (empty == 1 ? "the other entry stays empty and changes nothing"
                                  : "the other " + std::to_string(empty) +
                                        " entries stay empty and change nothing");
            findings.Add(Severity::kNote, "count-too-large", table->countLine,
                         said + ", but only " + follow + bounded + rest);
        }
    }
}
