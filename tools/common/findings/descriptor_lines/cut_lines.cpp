// carriage-return, nul-byte: a line the plug-in stops reading before its end.
#include <string>

#include "tools/common/findings/descriptor_lines/rules.h"
#include "tools/common/findings/descriptor_lines/watched_line.h"

// `stop` is the index in `piece` of the CR or NUL at which reading ends. What matters is the text
// between it and the line's "\n", or the end of the piece when there is none.
void ReportCutLine(const WatchedLine& line, const std::string& piece, size_t stop,
                   Findings& findings) {
    const size_t lineEnd = piece.find('\n', stop);
    std::string rest = piece.substr(
        stop + 1, lineEnd == std::string::npos ? std::string::npos : lineEnd - stop - 1);
    if (!rest.empty() && rest.back() == '\r') rest.pop_back();
    // An ordinary CR LF line end leaves nothing here, so files with Windows line ends raise no
    // finding; trailing blanks lose nothing either.
    if (rest.find_first_not_of(" \t\r") == std::string::npos) return;
    const bool cr = piece[stop] == '\r';
    findings.Add(line.kind == Kind::kInfo ? Severity::kNote : Severity::kChanges,
                 cr ? "carriage-return" : "nul-byte", line.number,
                 cr ? "this line holds a CR before its end (old Mac line ends?): the "
                      "plug-in reads nothing after the CR, so the text after it on this "
                      "line is lost"
                    : "this line holds a NUL byte: the plug-in reads nothing after it on "
                      "this line");
}
