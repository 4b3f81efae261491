/*
 * Replays a text BMFont descriptor as the plug-in's reader would take it, reporting each place
 * where the reader's view differs from what the line seems to say. Bytes are cut into physical
 * lines, lines into pieces of at most 1027 characters, and pieces into attributes, whose counts
 * are kept until the end of the piece. A count line then makes a table, and an entry line takes
 * the next position in one. That position is shared by the page, char and kerning tables and goes
 * back to 0 at every count line, so the order of lines decides where entries land. Declared counts
 * are compared with stored lines after the last line, and the result tells which line filled each
 * position.
 */
#include "tools/descriptor_lines.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace {

// The plug-in's reader takes at most this many characters at a time; a longer line arrives
// in pieces, each read as a line of its own.
constexpr size_t kPieceLength = 1027;
// Counted from just after the "=", so the double quotes around a value use up two of the 511.
constexpr size_t kValueLength = 511;  // longer values are cut

// kNone stands for text that begins with none of the words in KindRules(); it has no rule there,
// so it must be filtered out before RuleOf is asked.
enum class Kind { kNone, kInfo, kCommon, kPage, kChars, kChar, kKernings, kKerning };

// What one kind of line may hold. drawingKeys is a subset of keys and mostly settles severity:
// trouble with a key in it can be a kChanges finding, with another key a kNote. silentKeys stay
// out of keys, so they travel the unknown-key path and are dropped there without a finding.
struct KindRule {
    Kind kind;
    const char* word;
    std::vector<std::string> keys;         // what the plug-in reads
    std::vector<std::string> drawingKeys;  // those of them that change what is drawn
    std::vector<std::string> silentKeys;   // BMFont keys the plug-in has no use for
};

// In the reader's order: "chars" is tested before "char", "kernings" before "kerning".
const std::vector<KindRule>& KindRules() {
    // Order matters because KindOf takes the first word that is a prefix of the line: with "char"
    // ahead of "chars", the line "chars count=95" would be stored as a glyph instead of making the
    // table. Any new kind whose word begins with another kind's word must stand before it.
    static const std::vector<KindRule> rules = {
        {Kind::kInfo,
         "info",
         {"size", "bold", "italic", "unicode", "stretchH", "smooth", "aa", "padding", "spacing",
          "outline"},
         {},
         {"face", "charset"}},
        {Kind::kCommon,
         "common",
         {"lineHeight", "base", "scaleW", "scaleH", "pages", "packed", "alphaChnl", "redChnl",
          "greenChnl", "blueChnl"},
         {"lineHeight"},
         {}},
        {Kind::kPage, "page", {"id", "file"}, {"file"}, {}},
        {Kind::kChars, "chars", {"count"}, {}, {}},
        {Kind::kChar,
         "char",
         {"id", "x", "y", "width", "height", "xoffset", "yoffset", "xadvance", "page", "chnl"},
         {"id", "x", "y", "width", "height", "xoffset", "yoffset", "xadvance", "page"},
         {}},
        {Kind::kKernings, "kernings", {"count"}, {}, {}},
        {Kind::kKerning,
         "kerning",
         {"first", "second", "amount"},
         {"first", "second", "amount"},
         {}},
    };
    return rules;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Lower(std::string text) {
    // The cast keeps bytes above 0x7F from reaching tolower as negative values, for which its
    // behaviour is undefined.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One running position and three tables, as the reader keeps them.
struct Table {
    // Stays false until a count line makes the table, which keeps a missing table apart from one
    // made with a count of 0.
    bool exists = false;
    int countLine = 0;
    int64_t declared = 0;        // the count as read, before a negative one becomes 0
    std::vector<int> slotLines;  // the line that filled each position; 0 = cleared
    // Counts filled positions since the last count line, so an entry that replaces another does
    // not raise it.
    int linesStored = 0;
    const char* entryWord = "";  // "page", "char", "kerning"
    const char* countText = "";  // "pages=", "chars count=", "kernings count="
};

// Positions are indexes into the scanned text, with valueEnd one past the value's last character.
// They describe the uncut value, which lets a later check tell that the text in value was
// shortened.
struct Attribute {
    size_t keyStart;
    size_t equals;
    size_t valueEnd;
    bool insideQuotedValue;  // the "=" lies inside the quoted value of an earlier attribute
    std::string key;
    std::string value;  // cut as the reader cuts it
};

// Every "=" starts an attribute. The key runs back to the nearest blank (or the line's start),
// the value on to the first blank outside double quotes.
std::vector<Attribute> ScanAttributes(const std::string& text) {
    std::vector<Attribute> attributes;
    // The scan goes on from the next character, not from valueEnd, so an "=" inside a value yields
    // an attribute too. In "char id=65 x=2" the first "=" is at 7, its key starts at 5 and its
    // value ends at 10, giving id and 65.
    for (size_t equals = 0; equals < text.size(); ++equals) {
        if (text[equals] != '=') continue;
        size_t keyStart = equals;
        while (keyStart > 0 && text[keyStart - 1] != ' ') --keyStart;
        size_t valueEnd = equals + 1;
        bool inside = false;
        // Blanks between quotes belong to the value. A quote that is not closed keeps inside true,
        // so the value then runs to the end of the text.
        while (valueEnd < text.size() && (inside || text[valueEnd] != ' ')) {
            if (text[valueEnd] == '"') inside = !inside;
            ++valueEnd;
        }
        bool insideQuoted = false;
        // Looks for an earlier value that spans this "=" and has a quote before it. In file="a
        // b=c.png" the first "=" is at 4, the quote at 5 and the second "=" at 9, so b is marked
        // as standing inside the file name.
        for (const Attribute& earlier : attributes) {
            if (equals > earlier.equals && equals < earlier.valueEnd) {
                const size_t quote = text.find('"', earlier.equals + 1);
                insideQuoted = quote != std::string::npos && quote < equals;
            }
        }
        Attribute attribute{keyStart,
                            equals,
                            valueEnd,
                            insideQuoted,
                            text.substr(keyStart, equals - keyStart),
                            text.substr(equals + 1, std::min(valueEnd - equals - 1, kValueLength))};
        attributes.push_back(attribute);
    }
    return attributes;
}

// The reader's number: leading white space, a sign, decimal digits; saturating at 32 bits.
int64_t ReadNumber(const std::string& value) {
    size_t i = 0;
    while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i]))) ++i;
    bool negative = false;
    // The index moves past either sign, but just "-" sets negative. A second sign is no digit, so
    // "--5" reads as 0.
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    int64_t number = 0;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
        // Digits stop being added once the number is above 2^32, so a long run of them cannot
        // overflow 64 bits. "99999999999" stops growing at 9999999999 and the clamp below makes it
        // 2147483647.
        if (number <= int64_t{1} << 32) number = number * 10 + (value[i] - '0');
    }
    if (negative) number = -number;
    return std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max());
}

// Stricter than ReadNumber: an optional sign and then digits to the very end. Empty text, a lone
// sign, leading white space and trailing text all fail, though ReadNumber still gets a number from
// each of them.
bool IsPlainNumber(const std::string& value) {
    size_t i = (!value.empty() && (value[0] == '-' || value[0] == '+')) ? 1 : 0;
    if (i == value.size()) return false;
    for (; i < value.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(value[i]))) return false;
    }
    return true;
}

// Holds the state of one pass over one descriptor. Nothing resets that state, so a scanner serves
// for a single Run(), and the bytes and findings it refers to must outlive it.
class LineScanner {
  public:
    LineScanner(const std::string& bytes, Findings& findings) : bytes_(bytes), findings_(findings) {
        pages_.entryWord = "page";
        pages_.countText = "pages=";
        chars_.entryWord = "char";
        chars_.countText = "chars count=";
        kernings_.entryWord = "kerning";
        kernings_.countText = "kernings count=";
    }

    DescriptorLines Run() {
        // Another form ends the scan with its one finding and a default result, so callers get
        // empty tables for it.
        if (OtherForm()) return DescriptorLines();
        size_t start = 0;
        int lineNumber = 0;
        while (start < bytes_.size()) {
            ++lineNumber;
            size_t end = bytes_.find('\n', start);
            // The LF stays part of the line, since it counts towards the 1027 characters and
            // ScanPiece uses it to tell a normal end from a cut. A last line without LF ends at
            // the end of the bytes.
            end = end == std::string::npos ? bytes_.size() : end + 1;
            ScanPhysicalLine(lineNumber, bytes_.substr(start, end - start));
            start = end;
        }
        // Must come after the loop: a table's stored lines are final just when no further entry or
        // count line can follow.
        ReportCounts();
        DescriptorLines result;
        // The index in each list is the table position and the value the physical line number,
        // with 0 where no line filled the position.
        result.pageLines = pages_.slotLines;
        result.charLines = chars_.slotLines;
        result.kerningLines = kernings_.slotLines;
        result.commonLine = commonLine_;
        result.charset = charset_;
        return result;
    }

  private:
    // BMFont also writes XML and binary descriptors; the plug-in reads neither, and their
    // lines would only make noise here.
    bool OtherForm() {
        // A byte order mark and blanks are skipped before looking for "<", so an XML file saved
        // with a mark is still recognised. The binary signature is looked for at byte 0 alone.
        size_t first = bytes_.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        first = bytes_.find_first_not_of(" \t\r\n", first);
        if (bytes_.compare(0, 3, "BMF") == 0) {
            findings_.Add(Severity::kChanges, "binary-descriptor", 1,
                          "this is a binary BMFont descriptor, and the plug-in reads only the "
                          "text form: export the font as text");
            return true;
        }
        if (first != std::string::npos && bytes_.compare(first, 1, "<") == 0) {
            findings_.Add(Severity::kChanges, "xml-descriptor", 1,
                          "this is an XML BMFont descriptor, and the plug-in reads only the text "
                          "form: export the font as text");
            return true;
        }
        return false;
    }

    void ScanPhysicalLine(int lineNumber, const std::string& line) {
        // The length includes the LF, so a line of 1026 characters and its LF still fits into one
        // piece.
        if (line.size() > kPieceLength) {
            bool matters = false;
            for (size_t at = 0; at < line.size(); at += kPieceLength) {
                const Kind kind = KindOf(line.substr(at, kPieceLength));
                // A long info line stays a note as long as no later piece begins with a kind's
                // word. A first piece of another kind, or a later piece of whatever kind, raises
                // it to a change, because the reader would act on that piece.
                matters = matters || (kind != Kind::kNone && (at > 0 || kind != Kind::kInfo));
            }
            findings_.Add(matters ? Severity::kChanges : Severity::kNote, "line-too-long",
                          lineNumber,
                          "this line is longer than 1027 characters: the plug-in reads it in "
                          "pieces of 1027 and takes each piece after the first as a line of its "
                          "own, so what stands from character 1028 on is not read as part of "
                          "this line");
        }
        // Pieces share the physical line's number. A line of 1500 characters gives pieces of 1027
        // and 473, and if both begin with "char", two table positions name the same line.
        for (size_t at = 0; at < line.size(); at += kPieceLength) {
            ScanPiece(lineNumber, line.substr(at, kPieceLength), at == 0);
        }
    }

    static Kind KindOf(const std::string& piece) {
        for (const KindRule& rule : KindRules()) {
            // Compares just the opening characters, so a longer word is accepted too: "charset"
            // counts as a chars line and "character" as a char line. Text shorter than the word
            // does not match.
            if (piece.compare(0, std::strlen(rule.word), rule.word) == 0) return rule.kind;
        }
        return Kind::kNone;
    }

    static const KindRule& RuleOf(Kind kind) {
        for (const KindRule& rule : KindRules()) {
            if (rule.kind == kind) return rule;
        }
        // Keeps the function total; ScanPiece returns on kNone before calling it, and every other
        // kind has a rule.
        return KindRules()[0];
    }

    void ScanPiece(int lineNumber, const std::string& piece, bool firstPiece) {
        // The reader's text ends at the first LF, CR or NUL.
        const size_t stop = piece.find_first_of(std::string("\n\r\0", 3));
        // The NUL is in the search set because its length of 3 is given explicitly. When none of
        // the three is found, stop is npos and the whole piece is the text.
        const std::string text = piece.substr(0, stop);
        const Kind kind = KindOf(text);
        // A CR LF line end comes through here as well; ReportCutLine finds nothing between the two
        // and stays silent.
        if (stop != std::string::npos && piece[stop] != '\n')
            ReportCutLine(lineNumber, piece, stop, kind);
        if (kind == Kind::kNone) {
            // A later piece that begins with no kind's word is passed over quietly, as the
            // line-too-long finding already covers it.
            if (firstPiece) ReportLineWithoutKind(lineNumber, text);
            return;
        }
        const KindRule& rule = RuleOf(kind);
        ReportPrefixWord(lineNumber, text, rule);

        std::vector<std::string> keysSeen;
        for (const Attribute& attribute : ScanAttributes(text)) {
            ReadAttribute(lineNumber, text, rule, attribute, &keysSeen);
        }
        // Runs after all attributes, since a table can be made only once the count on its line has
        // been read.
        FinishLine(lineNumber, kind);
    }

    void ReportCutLine(int lineNumber, const std::string& piece, size_t stop, Kind kind) {
        const size_t lineEnd = piece.find('\n', stop);
        // The rest is what stands between the stop and the LF, or the end of the piece if it has
        // no LF. For "char id=65" ended by CR LF it is empty, so ordinary Windows line ends give
        // no finding.
        std::string rest = piece.substr(
            stop + 1, lineEnd == std::string::npos ? std::string::npos : lineEnd - stop - 1);
        if (!rest.empty() && rest.back() == '\r') rest.pop_back();
        if (rest.find_first_not_of(" \t\r") == std::string::npos) return;
        const bool cr = piece[stop] == '\r';
        findings_.Add(kind == Kind::kInfo ? Severity::kNote : Severity::kChanges,
                      cr ? "carriage-return" : "nul-byte", lineNumber,
                      cr ? "this line holds a CR before its end (old Mac line ends?): the "
                           "plug-in reads nothing after the CR, so the text after it on this "
                           "line is lost"
                         : "this line holds a NUL byte: the plug-in reads nothing after it on "
                           "this line");
    }

    // Decides why text that begins with no kind's word was passed over. A byte order mark is
    // considered first, then a leading blank, then letter case, and just the first that applies is
    // reported, so "  Char id=65" is reported for its blanks.
    void ReportLineWithoutKind(int lineNumber, const std::string& text) {
        const size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos) return;  // blank lines change nothing
        std::string start = text.substr(first);
        const bool bom = lineNumber == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
        if (bom) start = text.substr(3);
        const size_t wordEnd = start.find_first_of(" \t=");
        const std::string word = start.substr(0, wordEnd);
        const KindRule* meant = nullptr;
        for (const KindRule& rule : KindRules()) {
            // Here the whole word must match, unlike in KindOf, so at most one rule fits and their
            // order does not matter.
            if (Lower(word) == rule.word) meant = &rule;
        }
        if (meant == nullptr) {
            findings_.Add(Severity::kNote, "unknown-line", lineNumber,
                          "\"" + Shown(word) +
                              "\" is no kind of BMFont line; the plug-in passes over this line");
            return;
        }
        // An info line that is passed over changes nothing drawn, so its finding is a note; losing
        // a line of another kind is a change.
        const Severity severity = meant->kind == Kind::kInfo ? Severity::kNote : Severity::kChanges;
        const std::string kindName = std::string(meant->word) + " line";
        if (bom) {
            findings_.Add(severity, "byte-order-mark", lineNumber,
                          "the file begins with a UTF-8 byte order mark, so the plug-in does "
                          "not see its first line, this " +
                              kindName + ": save the descriptor without the mark");
        } else if (first > 0) {
            findings_.Add(severity, "line-begins-with-blank", lineNumber,
                          "this " + kindName + " begins with " +
                              (text[0] == '\t' ? "a tab" : "a blank") +
                              ", so the plug-in passes over it: it reads a line's kind from the "
                              "line's very first characters");
        } else {
            findings_.Add(severity, "line-kind-case", lineNumber,
                          "\"" + Shown(word) + "\" is not \"" + meant->word +
                              "\": line kinds are case-sensitive, so the plug-in passes over "
                              "this line");
        }
    }

    void ReportPrefixWord(int lineNumber, const std::string& text, const KindRule& rule) {
        const std::string word = text.substr(0, text.find(' '));
        // A first word with "=" in it, such as "charid=65", is left to ReportUnknownKey, which
        // explains the missing blank; reporting it here too would give two findings for one cause.
        if (word == rule.word || word.find('=') != std::string::npos) return;
        findings_.Add(rule.kind == Kind::kInfo ? Severity::kNote : Severity::kChanges,
                      "line-kind-prefix", lineNumber,
                      "\"" + Shown(word) + "\" begins with \"" + rule.word +
                          "\", so the plug-in takes this line for a " + rule.word + " line");
    }

    // Takes an attribute through the checks in order: inside quotes, charset, unknown key,
    // repeated key, length, then the form of the value. A known key is stored whatever the checks
    // found, because the reader would use its value all the same.
    void ReadAttribute(int lineNumber, const std::string& text, const KindRule& rule,
                       const Attribute& attribute, std::vector<std::string>* keysSeen) {
        const std::string lineName = std::string(rule.word) + " line";
        const bool known = Contains(rule.keys, attribute.key);
        const bool drawing = Contains(rule.drawingKeys, attribute.key);
        if (attribute.insideQuotedValue) {
            // An "=" in quoted text whose key means nothing on this line is plain text and gets no
            // finding. A known key is stored, so a count hidden in a quoted value still sizes the
            // table.
            if (known) {
                findings_.Add(drawing ? Severity::kChanges : Severity::kNote, "key-inside-value",
                              lineNumber,
                              "\"" + Shown(attribute.key + "=" + attribute.value) +
                                  "\" stands inside a quoted value, yet the plug-in reads it as "
                                  "an attribute of its own");
                Store(rule, attribute);
            }
            return;
        }
        // charset is not among the keys of an info line, so it must be picked up before unknown
        // keys return. A pair of enclosing quotes is removed; a single quote is kept.
        if (rule.kind == Kind::kInfo && attribute.key == "charset") {
            charset_ = attribute.value;
            if (charset_.size() >= 2 && charset_.front() == '"' && charset_.back() == '"') {
                charset_ = charset_.substr(1, charset_.size() - 2);
            }
        }
        if (!known) {
            ReportUnknownKey(lineNumber, text, rule, attribute);
            return;
        }
        if (Contains(*keysSeen, attribute.key)) {
            findings_.Add(Severity::kNote, "key-twice", lineNumber,
                          "\"" + attribute.key + "\" is given twice on this " + lineName +
                              "; the plug-in takes the last value");
        }
        keysSeen->push_back(attribute.key);
        // Measured from the positions, because attribute.value has already been cut to 511
        // characters and could not show the excess.
        const size_t valueLength = attribute.valueEnd - attribute.equals - 1;
        if (valueLength > kValueLength) {
            findings_.Add(drawing ? Severity::kChanges : Severity::kNote, "value-too-long",
                          lineNumber,
                          "the value of \"" + attribute.key +
                              "\" is longer than 511 characters; the plug-in keeps only its "
                              "first 511");
        }
        if (attribute.key == "file") {
            // padding and spacing are comma-separated lists in BMFont, so they skip the number
            // check, which would report "1,2,3,4" as a number with trailing text.
            ReportPageFile(lineNumber, attribute.value);
        } else if (attribute.key != "padding" && attribute.key != "spacing") {
            ReportNumber(lineNumber, attribute, drawing);
        }
        Store(rule, attribute);
    }

    // Looks for the likeliest reason why a key is not known and reports that one alone. The order
    // goes from slips in spacing, through letter case and keys of other kinds, to a key that fits
    // nothing.
    void ReportUnknownKey(int lineNumber, const std::string& text, const KindRule& rule,
                          const Attribute& attribute) {
        const std::string lineName = std::string(rule.word) + " line";
        const bool entryLine = rule.kind != Kind::kInfo;
        if (attribute.key.empty()) {
            std::string before = text.substr(0, attribute.equals);
            while (!before.empty() && before.back() == ' ') before.pop_back();
            // Finds the word the value was probably meant for. In "char id =65" the text before
            // "=" is trimmed to "char id", whose last word is "id"; as a char line has that key,
            // the finding is a change. Without a blank, rfind gives npos and adding 1 takes the
            // whole text.
            const std::string word = before.substr(before.rfind(' ') + 1);
            findings_.Add(
                entryLine && Contains(rule.keys, word) ? Severity::kChanges : Severity::kNote,
                "empty-key", lineNumber,
                "a blank stands before \"=" + Shown(attribute.value) +
                    "\", so its key is empty and the plug-in passes over the value");
            return;
        }
        // The text begins with the rule's word and that word holds no "=", so a key that starts at
        // 0 is at least as long as the word and can have it removed: "charscount=5" leaves
        // "count".
        if (attribute.keyStart == 0) {
            // No blank between the line's word and the key: "charid=65".
            const std::string meant = attribute.key.substr(std::strlen(rule.word));
            findings_.Add(
                entryLine && Contains(rule.keys, meant) ? Severity::kChanges : Severity::kNote,
                "key-glued-to-kind", lineNumber,
                "no blank stands between \"" + std::string(rule.word) + "\" and \"" + Shown(meant) +
                    "=\", so the key is \"" + Shown(attribute.key) +
                    "\" and the plug-in passes over its value");
            return;
        }
        if (Contains(rule.silentKeys, attribute.key)) return;
        const size_t tab = attribute.key.rfind('\t');
        if (tab != std::string::npos) {
            // The step back for a key stops only at a blank: "id=65<TAB>x" is one key.
            const std::string meant = attribute.key.substr(tab + 1);
            findings_.Add(Contains(rule.drawingKeys, meant) ? Severity::kChanges : Severity::kNote,
                          "tab-between-attributes", lineNumber,
                          "a tab stands before \"" + Shown(meant) +
                              "=\"; the plug-in separates attributes only by blanks, so it does "
                              "not read this value");
            return;
        }
        // Both sides are lowered because some keys contain capitals: "lineheight" is matched to
        // "lineHeight". An exact match cannot get here, as it would have been a known key.
        for (const std::string& key : rule.keys) {
            if (Lower(key) == Lower(attribute.key)) {
                findings_.Add(
                    Contains(rule.drawingKeys, key) ? Severity::kChanges : Severity::kNote,
                    "key-case", lineNumber,
                    "\"" + Shown(attribute.key) + "\" is not \"" + key +
                        "\": keys are case-sensitive, so the plug-in does not read this value");
                return;
            }
        }
        // Collects the kinds in rule order: "count" on a page line gives "chars and kernings", and
        // "id" on a kerning line gives "page and char".
        std::string owners;
        for (const KindRule& other : KindRules()) {
            if (other.kind != rule.kind && Contains(other.keys, attribute.key)) {
                owners += std::string(owners.empty() ? "" : " and ") + other.word;
            }
        }
        if (!owners.empty()) {
            findings_.Add(Severity::kNote, "key-of-other-kind", lineNumber,
                          "\"" + attribute.key + "\" is a key of " + owners + " lines, not of a " +
                              lineName + "; the plug-in passes over it here");
            return;
        }
        findings_.Add(Severity::kNote, "unknown-key", lineNumber,
                      "\"" + Shown(attribute.key) + "\" is no key of a " + lineName +
                          "; the plug-in passes over it");
    }

    void ReportPageFile(int lineNumber, const std::string& value) {
        const bool opens = !value.empty() && value.front() == '"';
        // The size test keeps a value of one lone quote from counting as its own closing quote, so
        // it is reported as half quoted. The value seen here is already cut, so a long name may
        // have lost its closing quote.
        const bool closes = value.size() >= 2 && value.back() == '"';
        if (opens && closes) return;
        if (opens) {
            findings_.Add(Severity::kChanges, "page-file-half-quoted", lineNumber,
                          "the page file name " + Shown(value) +
                              " begins with a double quote but does not end with one, so the "
                              "plug-in takes the quote as part of the name");
        } else if (!value.empty()) {
            findings_.Add(Severity::kNote, "page-file-unquoted", lineNumber,
                          "the page file name " + Shown(value) +
                              " is not in double quotes, as BMFont writes it; the plug-in takes "
                              "the name as written");
        }
    }

    // Gives at most one finding per value. Plain numbers are settled first; the rest are told
    // apart by their first characters, with the empty value tested before front() is called, which
    // needs at least one character.
    void ReportNumber(int lineNumber, const Attribute& attribute, bool drawing) {
        const std::string& value = attribute.value;
        const std::string shown = Shown(attribute.key + "=" + value);
        if (IsPlainNumber(value)) {
            const int64_t number = std::stoll(value.size() > 12 ? value.substr(0, 12) : value);
            // A number that survives the reader unchanged needs no word. For 3000000000 the two
            // differ, as the reader's value saturates at 2147483647, and the finding names that
            // value.
            if (number == ReadNumber(value)) return;
            findings_.Add(Severity::kNote, "number-out-of-range", lineNumber,
                          shown + " lies outside 32-bit numbers; the plug-in reads " +
                              std::to_string(ReadNumber(value)));
            return;
        }
        const int64_t read = ReadNumber(value);
        std::string inner = value;
        if (inner.size() >= 2 && inner.front() == '"' && inner.back() == '"') {
            inner = inner.substr(1, inner.size() - 2);
        }
        if (value.empty()) {
            findings_.Add(drawing ? Severity::kChanges : Severity::kNote, "number-empty",
                          lineNumber,
                          "\"" + attribute.key +
                              "\" has no value (nothing, or a blank, right after \"=\"), so "
                              "the plug-in reads 0");
        } else if (value.front() == '"') {
            // The reader stops at the quote and gets 0, so a quoted "0" loses nothing and is a
            // note, while a quoted "12" on a drawing key is a change. Quoted text that is no
            // number is treated like zero.
            const bool meantZero = !IsPlainNumber(inner) || ReadNumber(inner) == 0;
            findings_.Add(drawing && !meantZero ? Severity::kChanges : Severity::kNote,
                          "number-quoted", lineNumber,
                          shown +
                              " is in double quotes, and the plug-in reads a quoted number "
                              "as 0");
        } else if (std::isdigit(static_cast<unsigned char>(value[0])) ||
                   ((value[0] == '-' || value[0] == '+') && value.size() > 1 &&
                    std::isdigit(static_cast<unsigned char>(value[1])))) {
            // The leading digits still count, so "12px" is read as 12 and the finding is a note.
            findings_.Add(Severity::kNote, "number-trailing-text", lineNumber,
                          shown + ": the plug-in reads " + std::to_string(read) +
                              " and passes over the rest");
        } else {
            // A value that begins with a tab also ends up here, and since leading white space is
            // skipped it can still read as 5. That is why the change needs a result of 0 as well
            // as a drawing key.
            findings_.Add(drawing && read == 0 ? Severity::kChanges : Severity::kNote,
                          "number-not-a-number", lineNumber,
                          shown + " is no number; the plug-in reads " + std::to_string(read));
        }
    }

    // Keeps what the line sets that the scan needs later: the counts and the charset.
    void Store(const KindRule& rule, const Attribute& attribute) {
        // The kind is tested along with the key because "count" belongs to both chars and
        // kernings. The stored value outlasts its line: a later chars line without a count makes
        // its table from the previous one, or from 0 if there was none.
        if (rule.kind == Kind::kCommon && attribute.key == "pages") {
            pagesValue_ = ReadNumber(attribute.value);
        } else if (rule.kind == Kind::kChars && attribute.key == "count") {
            charsValue_ = ReadNumber(attribute.value);
        } else if (rule.kind == Kind::kKernings && attribute.key == "count") {
            kerningsValue_ = ReadNumber(attribute.value);
        }
    }

    void FinishLine(int lineNumber, Kind kind) {
        switch (kind) {
            case Kind::kCommon:
                // The last common line wins, just as it is the one whose page table remains.
                commonLine_ = lineNumber;
                MakeTable(lineNumber, pagesValue_, &pages_, "common", "pages");
                break;
            case Kind::kChars:
                MakeTable(lineNumber, charsValue_, &chars_, "chars", "glyphs");
                break;
            case Kind::kKernings:
                MakeTable(lineNumber, kerningsValue_, &kernings_, "kernings", "kerning pairs");
                break;
            case Kind::kPage:
                StoreEntry(lineNumber, &pages_, "common", "page");
                break;
            case Kind::kChar:
                StoreEntry(lineNumber, &chars_, "chars", "glyph");
                break;
            case Kind::kKerning:
                StoreEntry(lineNumber, &kernings_, "kernings", "kerning pair");
                break;
            default:
                break;
        }
    }

    void MakeTable(int lineNumber, int64_t count, Table* table, const char* countWord,
                   const char* entries) {
        // Must run before the resets below, which wipe the number of lines being dropped.
        // Replacing a table that holds no entries loses nothing and is not reported.
        if (table->exists && table->linesStored > 0) {
            findings_.Add(Severity::kChanges, "table-made-again", lineNumber,
                          std::string("a second ") + countWord + " line makes the " +
                              table->entryWord + " table anew: the " +
                              std::to_string(table->linesStored) + " " + entries +
                              " of the lines before it are dropped");
        }
        table->exists = true;
        table->countLine = lineNumber;
        table->declared = count;
        // The reader makes no table larger than the file's lines could fill.
        const int64_t bound = static_cast<int64_t>(bytes_.size() / 4);
        // Keeps a huge count from claiming memory: 1000000 in a file of 4000 bytes gives 1000
        // positions, and a negative count gives none. Entries past the end are still accepted, as
        // StoreEntry grows the list.
        table->slotLines.assign(static_cast<size_t>(std::clamp<int64_t>(count, 0, bound)), 0);
        table->linesStored = 0;
        // This moves the position for all three tables, not just the one being made. An entry of
        // another table that follows starts at 0 again and can land on an entry stored earlier.
        entryIndex_ = 0;
        lastTable_ = table;
    }

    void StoreEntry(int lineNumber, Table* table, const char* countWord, const char* entry) {
        // The position advances even when the entry is dropped for want of a table, and whichever
        // table it belongs to. After "chars count=2", a page line takes position 0, so the next
        // two char lines land at 1 and 2 and leave 0 of the char table empty.
        const int64_t position = entryIndex_++;
        if (!table->exists) {
            findings_.Add(Severity::kChanges, "entry-before-count", lineNumber,
                          std::string("this ") + table->entryWord + " line comes before any " +
                              countWord +
                              " line, so the plug-in has no table for it and drops "
                              "it");
            return;
        }
        const size_t slot = static_cast<size_t>(position);
        // Makes room up to the position and marks the new ones as cleared: with "chars count=2" a
        // third char line lands at 2 and the list grows to 3.
        if (slot >= table->slotLines.size()) table->slotLines.resize(slot + 1, 0);
        const int earlier = table->slotLines[slot];
        // An overwritten entry is the heavier case and is reported instead of the order note. The
        // note covers an entry that lands on a free position while the latest count line belongs
        // to another table.
        if (earlier != 0) {
            findings_.Add(Severity::kChanges, "entry-overwritten", lineNumber,
                          std::string("this ") + table->entryWord + " line lands at position " +
                              std::to_string(position) + " of the " + table->entryWord +
                              " table and replaces the " + entry + " of line " +
                              std::to_string(earlier) +
                              ": one running position serves the page, char and kerning "
                              "tables, so each table's lines must follow its own count line");
        } else if (lastTable_ != table) {
            findings_.Add(Severity::kNote, "entry-out-of-order", lineNumber,
                          std::string("this ") + table->entryWord + " line lands at position " +
                              std::to_string(position) + " of the " + table->entryWord +
                              " table, not after the " + table->entryWord +
                              " lines before it: one running position serves all three tables");
        }
        // Needs the value read before the line below fills the position; afterwards every position
        // would look taken.
        if (earlier == 0) ++table->linesStored;
        table->slotLines[slot] = lineNumber;
    }

    void ReportCounts() {
        for (Table* table : {&pages_, &chars_, &kernings_}) {
            // A table without a count line has no declared number to compare; its entries were
            // reported as they came.
            if (!table->exists) continue;
            const int64_t declared = table->declared;
            const int64_t lines = table->linesStored;
            const std::string said = table->countText + std::to_string(declared);
            const std::string word = table->entryWord;
            // Tested first because a negative count is also smaller than the number of lines and
            // would otherwise be reported as too small.
            if (declared < 0) {
                findings_.Add(
                    Severity::kNote, "count-negative", table->countLine,
                    said + " is negative; the plug-in makes the table empty" +
                        (lines > 0 ? " and then makes room for the " + std::to_string(lines) + " " +
                                         word + " lines that follow"
                                   : std::string()));
            } else if (lines > declared) {
                findings_.Add(Severity::kNote, "count-too-small", table->countLine,
                              said + ", but " + std::to_string(lines) + " " + word +
                                  " lines follow; the plug-in makes room for all " +
                                  std::to_string(lines) +
                                  " (readers that trust the count drop the lines past it)");
            } else if (lines < declared && table == &pages_) {
                findings_.Add(Severity::kNote, "count-too-large", table->countLine,
                              said + ", but only " +
                                  (lines == 1 ? std::string("1 page line follows")
                                              : std::to_string(lines) + " page lines follow") +
                                  "; the pages without a line have no image");
            } else if (lines < declared) {
                // Declared 95 with 93 stored gives "the other 2 entries"; the singular wording is
                // chosen when the difference is 1.
                findings_.Add(Severity::kNote, "count-too-large", table->countLine,
                              said + ", but only " + std::to_string(lines) + " " + word +
                                  (lines == 1 ? " line follows; " : " lines follow; ") +
                                  (declared - lines == 1
                                       ? std::string("the other entry stays empty and changes "
                                                     "nothing")
                                       : "the other " + std::to_string(declared - lines) +
                                             " entries stay empty and change nothing"));
            }
        }
    }

    const std::string& bytes_;
    Findings& findings_;
    Table pages_, chars_, kernings_;
    // Points at one of the three tables above and owns nothing. It is null until the first count
    // line, and StoreEntry just compares it, without reading through it.
    Table* lastTable_ = nullptr;  // the table the last count line made
    // The position the next entry line takes, whichever of the three tables it goes to.
    int64_t entryIndex_ = 0;
    int64_t pagesValue_ = 0, charsValue_ = 0, kerningsValue_ = 0;
    int commonLine_ = 0;
    std::string charset_;
};

}  // namespace

// Each call builds a new scanner, so no counts or tables carry over from one descriptor to
// another.
DescriptorLines ScanDescriptorLines(const std::string& bytes, Findings& findings) {
    return LineScanner(bytes, findings).Run();
}

// Makes text from the descriptor fit to quote in a message: valid UTF-8 sequences are kept whole,
// while control characters, tabs included, and stray bytes become "?". The limit of 60 counts
// bytes and is tested before each step, so a sequence begun at 59 may carry the result to 63.
std::string Shown(const std::string& text) {
    constexpr size_t kLongest = 60;
    std::string shown;
    size_t i = 0;
    while (i < text.size() && shown.size() < kLongest) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the sequence length: 0xC3 shifted right by 5 is 6,
        // so two bytes. A continuation byte such as 0xA9 fits no case and gets 0, which marks it
        // invalid.
        size_t length = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        // The length is checked against the end first, so the loop below does not read past a
        // sequence cut short at the end of the text.
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        if (!valid || c < 0x20 || c == 0x7F) {
            shown += '?';
            // Steps over one byte rather than the supposed length, so a valid character right
            // after a broken sequence is still shown.
            ++i;
        } else {
            shown.append(text, i, length);
            i += length;
        }
    }
    // Tests what was left unread, not the size of the result: 60 plain characters are shown
    // without dots, while 61 give the first 60 and "...".
    if (i < text.size()) shown += "...";
    return shown;
}
