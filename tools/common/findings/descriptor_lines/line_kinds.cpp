// unknown-line, byte-order-mark, line-begins-with-blank, line-kind-case, line-kind-prefix:
// what the plug-in takes a line for, by its first characters.
#include <string>

#include "descriptor/descriptor_reader.h"
#include "tools/common/findings/descriptor_lines.h"
#include "tools/common/findings/descriptor_lines/rules.h"
#include "tools/common/findings/descriptor_lines/watched_line.h"

// Guesses the kind the line was meant to be from its first word in lower case, then reports one
// cause only: the byte order mark before a leading blank, and that before letter case. A line "
// Char id=65" is therefore reported for its blanks, not for its capital.
void ReportLineWithoutKind(const WatchedLine& line, Findings& findings) {
    const std::string& text = line.text;
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return;  // blank lines change nothing
    std::string start = text.substr(first);
    const bool bom = line.number == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    // The mark's three bytes are not blanks, so `first` is 0 here and the word has to be taken
    // from behind them.
    if (bom) start = text.substr(3);
    // "=" ends the word as well, so a kind glued to it is still recognised; with none of these
    // characters the whole rest is the word.
    const size_t wordEnd = start.find_first_of(" \t=");
    const std::string word = start.substr(0, wordEnd);
    Kind meant = Kind::kNone;
    for (Kind kind : kKinds) {
        if (Lower(word) == descriptor_line_word(kind)) meant = kind;
    }
    if (meant == Kind::kNone) {
        findings.Add(
            Severity::kNote, "unknown-line", line.number,
            "\"" + Shown(word) + "\" is no kind of BMFont line; the plug-in passes over this line");
        return;
    }
    // A lost info line is only a note, while losing a line of another kind counts as a change.
    const Severity severity = meant == Kind::kInfo ? Severity::kNote : Severity::kChanges;
    const std::string meantWord = descriptor_line_word(meant);
    const std::string kindName = meantWord + " line";
    if (bom) {
        findings.Add(severity, "byte-order-mark", line.number,
                     "the file begins with a UTF-8 byte order mark, so the plug-in does "
                     "not see its first line, this " +
                         kindName + ": save the descriptor without the mark");
    } else if (first > 0) {
        findings.Add(severity, "line-begins-with-blank", line.number,
                     "this " + kindName + " begins with " +
                         (text[0] == '\t' ? "a tab" : "a blank") +
                         ", so the plug-in passes over it: it reads a line's kind from the "
                         "line's very first characters");
    } else {
        // With no mark and no blank in front, the word matched a kind only once lowered, so letter
        // case is what remains.
        findings.Add(severity, "line-kind-case", line.number,
                     "\"" + Shown(word) + "\" is not \"" + meantWord +
                         "\": line kinds are case-sensitive, so the plug-in passes over "
                         "this line");
    }
}

// For a line the reader did accept, compares its whole first word with the kind's word: "pages
// id=0" taken as a page line is reported, "page id=0" is not.
void ReportPrefixWord(const WatchedLine& line, Findings& findings) {
    const std::string word = line.text.substr(0, line.text.find(' '));
    const std::string kindWord = descriptor_line_word(line.kind);
    // A first word holding "=" has an attribute run into it and is not reported as a prefix.
    if (word == kindWord || word.find('=') != std::string::npos) return;
    findings.Add(line.kind == Kind::kInfo ? Severity::kNote : Severity::kChanges,
                 "line-kind-prefix", line.number,
                 "\"" + Shown(word) + "\" begins with \"" + kindWord +
                     "\", so the plug-in takes this line for a " + kindWord + " line");
}
