#include "tools/common/findings/descriptor_lines.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "descriptor/descriptor_observer.h"
#include "descriptor/descriptor_reader.h"

namespace {

using Kind = DescriptorLineKind;

constexpr Kind kKinds[] = {Kind::kInfo, Kind::kCommon,   Kind::kPage,   Kind::kChars,
                           Kind::kChar, Kind::kKernings, Kind::kKerning};

// The keys the reader reads on a line of `kind`, from its own table.
std::vector<std::string> KeysOf(Kind kind) {
    std::vector<std::string> keys;
    for (size_t i = 0; const char* key = descriptor_key(kind, i); ++i) keys.emplace_back(key);
    return keys;
}

// Of the keys the plug-in reads, those that change what it draws; the others it only stores.
std::vector<std::string> DrawingKeys(Kind kind) {
    switch (kind) {
        case Kind::kCommon:
            return {"lineHeight"};
        case Kind::kPage:
            return {"file"};
        case Kind::kChar:
            return {"id", "x", "y", "width", "height", "xoffset", "yoffset", "xadvance", "page"};
        case Kind::kKerning:
            return {"first", "second", "amount"};
        default:
            return {};
    }
}

// BMFont keys the plug-in has no use for, which need no word.
bool SilentKey(Kind kind, const std::string& key) {
    return kind == Kind::kInfo && (key == "face" || key == "charset");
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsPlainNumber(const std::string& value) {
    size_t i = (!value.empty() && (value[0] == '-' || value[0] == '+')) ? 1 : 0;
    if (i == value.size()) return false;
    for (; i < value.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(value[i]))) return false;
    }
    return true;
}

// What the author meant by a number written plainly, in 64 bits (the digits past 12 change
// nothing that a message says).
int64_t WrittenNumber(const std::string& value) {
    return std::stoll(value.size() > 12 ? value.substr(0, 12) : value);
}

struct LineTable {
    DescriptorTable which;
    Kind countKind;
    const char* entryWord;  // "page", "char", "kerning"
    const char* countKey;   // "pages", "count"
    const char* entries;    // what the entries are called in a message
    LineTable(DescriptorTable table, Kind count, const char* entry, const char* key,
              const char* entryNames)
        : which(table), countKind(count), entryWord(entry), countKey(key), entries(entryNames) {}

    bool exists = false;
    int countLine = 0;
    bool countGiven = false;  // the count line wrote the count key
    int32_t declared = 0;     // the count the line left, before the table was made
    int32_t size = 0;         // the count the table got
    std::vector<LineEntry> slots;
    int linesStored = 0;

    std::string CountLineName() const { return descriptor_line_word(countKind); }
};

// One attribute as the reader saw it, in the tool's terms.
struct SeenAttribute {
    size_t keyStart;
    size_t equals;
    std::string key;
    std::string value;
    bool valueCut;
    const char* field;
    bool stored;
    int32_t number;  // the first number stored
};

class LineWatcher final : public DescriptorObserver {
  public:
    explicit LineWatcher(Findings& findings) : findings_(findings) {}

    void Piece(int lineNumber, std::string_view piece, Kind kind) override {
        const bool firstPiece = atLineStart_;
        atLineStart_ = !piece.empty() && piece.back() == '\n';
        if (firstPiece) {
            EndLongLine();
            longLine_ = {lineNumber, false, false};
        } else {
            longLine_.long_ = true;
        }
        longLine_.matters =
            longLine_.matters || (kind != Kind::kNone && (!firstPiece || kind != Kind::kInfo));

        line_ = lineNumber;
        kind_ = kind;
        keysSeen_.clear();
        attributes_.clear();
        entry_ = nullptr;
        countGiven_ = false;
        // The reader's text ends at the first LF, CR or NUL.
        const std::string whole(piece);
        const size_t stop = whole.find_first_of(std::string("\n\r\0", 3));
        text_ = whole.substr(0, stop);
        if (stop != std::string::npos && whole[stop] != '\n') ReportCutLine(whole, stop);
        if (kind == Kind::kNone) {
            if (firstPiece) ReportLineWithoutKind();
            return;
        }
        ReportPrefixWord();
        if (kind == Kind::kCommon) commonLine_ = lineNumber;
    }

    void Attribute(const ObservedAttribute& observed) override {
        SeenAttribute attribute{
            observed.keyStart,         observed.equals,
            std::string(observed.key), std::string(observed.value),
            observed.valueCut,         observed.field,
            observed.stored,           observed.numberCount > 0 ? observed.numbers[0] : 0};
        const bool inside = InsideQuotedValue(attribute);
        attributes_.push_back(attribute);
        if (attribute.stored) Keep(observed);
        ReadAttribute(attribute, inside);
    }

    void Table(DescriptorTable which, int32_t declared, int32_t size) override {
        LineTable& table = TableOf(which);
        if (table.exists && table.linesStored > 0) {
            findings_.Add(Severity::kChanges, "table-made-again", line_,
                          "a second " + table.CountLineName() + " line makes the " +
                              table.entryWord + " table anew: the " +
                              Counted(table.linesStored, EntryName(table), table.entries) +
                              " of the lines before it " + (table.linesStored == 1 ? "is" : "are") +
                              " dropped");
        }
        table.exists = true;
        table.countLine = line_;
        table.countGiven = countGiven_;
        table.declared = declared;
        table.size = size;
        table.slots.assign(size_t(std::max(size, 0)), LineEntry());
        table.linesStored = 0;
        lastTable_ = &table;
    }

    void Entry(DescriptorTable which, int32_t index, EntryFate fate) override {
        LineTable& table = TableOf(which);
        if (fate == EntryFate::kDropped) {
            if (!table.exists) {
                findings_.Add(Severity::kChanges, "entry-before-count", line_,
                              std::string("this ") + table.entryWord + " line comes before any " +
                                  table.CountLineName() +
                                  " line, so the plug-in has no table for it and drops it");
            }
            return;
        }
        const size_t slot = size_t(index);
        if (slot >= table.slots.size()) table.slots.resize(slot + 1);
        const int earlier = table.slots[slot].line;
        if (earlier != 0) {
            findings_.Add(Severity::kChanges, "entry-overwritten", line_,
                          std::string("this ") + table.entryWord + " line lands at position " +
                              std::to_string(index) + " of the " + table.entryWord +
                              " table and replaces the " + EntryName(table) + " of line " +
                              std::to_string(earlier) +
                              ": one running position serves the page, char and kerning "
                              "tables, so each table's lines must follow its own count line");
        } else if (lastTable_ != &table) {
            findings_.Add(Severity::kNote, "entry-out-of-order", line_,
                          std::string("this ") + table.entryWord + " line lands at position " +
                              std::to_string(index) + " of the " + table.entryWord +
                              " table, not after the " + table.entryWord +
                              " lines before it: one running position serves all three tables");
        }
        if (earlier == 0) ++table.linesStored;
        table.slots[slot].line = line_;
        entry_ = &table.slots[slot];
    }

    DescriptorLines Finish() {
        EndLongLine();
        ReportCounts();
        DescriptorLines result;
        result.pages = std::move(pages_.slots);
        result.chars = std::move(chars_.slots);
        result.kernings = std::move(kernings_.slots);
        result.commonLine = commonLine_;
        result.charset = charset_;
        return result;
    }

  private:
    static std::string Counted(int64_t count, const std::string& one, const std::string& many) {
        return std::to_string(count) + " " + (count == 1 ? one : many);
    }

    static std::string EntryName(const LineTable& table) {
        return table.which == DescriptorTable::kChars      ? "glyph"
               : table.which == DescriptorTable::kKernings ? "kerning pair"
                                                           : "page";
    }

    LineTable& TableOf(DescriptorTable which) {
        return which == DescriptorTable::kPages   ? pages_
               : which == DescriptorTable::kChars ? chars_
                                                  : kernings_;
    }

    // What the reader stored into the line's entry, or the count it read.
    void Keep(const ObservedAttribute& observed) {
        const std::string field = observed.field;
        if ((kind_ == Kind::kCommon && field == "pages") || field == "charsCount" ||
            field == "kerningsCount") {
            countGiven_ = true;
        }
        if (entry_ == nullptr) return;
        if (observed.numberCount == 0) {
            entry_->hasFile = true;
            entry_->file = std::string(observed.value);
            return;
        }
        entry_->numbers.emplace_back(field, observed.numbers[0]);
    }

    // The line's "=" lies inside the quoted value of an earlier attribute on it, which the
    // reader reads as an attribute all the same.
    bool InsideQuotedValue(const SeenAttribute& attribute) const {
        for (const SeenAttribute& earlier : attributes_) {
            const size_t valueEnd = earlier.equals + 1 + earlier.value.size();
            if (attribute.equals > earlier.equals && attribute.equals < valueEnd) {
                const size_t quote = text_.find('"', earlier.equals + 1);
                if (quote != std::string::npos && quote < attribute.equals) return true;
            }
        }
        return false;
    }

    void EndLongLine() {
        if (!longLine_.long_) return;
        findings_.Add(longLine_.matters ? Severity::kChanges : Severity::kNote, "line-too-long",
                      longLine_.line,
                      "this line is longer than " + std::to_string(DESCRIPTOR_PIECE_MAX) +
                          " characters: the plug-in reads it in pieces of " +
                          std::to_string(DESCRIPTOR_PIECE_MAX) +
                          " and takes each piece after the first as a line of its own, so what "
                          "stands from character " +
                          std::to_string(DESCRIPTOR_PIECE_MAX + 1) +
                          " on is not read as part of this line");
        longLine_.long_ = false;
    }

    std::string LineName() const { return std::string(descriptor_line_word(kind_)) + " line"; }

    void ReportCutLine(const std::string& piece, size_t stop) {
        const size_t lineEnd = piece.find('\n', stop);
        std::string rest = piece.substr(
            stop + 1, lineEnd == std::string::npos ? std::string::npos : lineEnd - stop - 1);
        if (!rest.empty() && rest.back() == '\r') rest.pop_back();
        if (rest.find_first_not_of(" \t\r") == std::string::npos) return;
        const bool cr = piece[stop] == '\r';
        findings_.Add(kind_ == Kind::kInfo ? Severity::kNote : Severity::kChanges,
                      cr ? "carriage-return" : "nul-byte", line_,
                      cr ? "this line holds a CR before its end (old Mac line ends?): the "
                           "plug-in reads nothing after the CR, so the text after it on this "
                           "line is lost"
                         : "this line holds a NUL byte: the plug-in reads nothing after it on "
                           "this line");
    }

    void ReportLineWithoutKind() {
        const std::string& text = text_;
        const size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos) return;  // blank lines change nothing
        std::string start = text.substr(first);
        const bool bom = line_ == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
        if (bom) start = text.substr(3);
        const size_t wordEnd = start.find_first_of(" \t=");
        const std::string word = start.substr(0, wordEnd);
        Kind meant = Kind::kNone;
        for (Kind kind : kKinds) {
            if (Lower(word) == descriptor_line_word(kind)) meant = kind;
        }
        if (meant == Kind::kNone) {
            findings_.Add(Severity::kNote, "unknown-line", line_,
                          "\"" + Shown(word) +
                              "\" is no kind of BMFont line; the plug-in passes over this line");
            return;
        }
        const Severity severity = meant == Kind::kInfo ? Severity::kNote : Severity::kChanges;
        const std::string meantWord = descriptor_line_word(meant);
        const std::string kindName = meantWord + " line";
        if (bom) {
            findings_.Add(severity, "byte-order-mark", line_,
                          "the file begins with a UTF-8 byte order mark, so the plug-in does "
                          "not see its first line, this " +
                              kindName + ": save the descriptor without the mark");
        } else if (first > 0) {
            findings_.Add(severity, "line-begins-with-blank", line_,
                          "this " + kindName + " begins with " +
                              (text[0] == '\t' ? "a tab" : "a blank") +
                              ", so the plug-in passes over it: it reads a line's kind from the "
                              "line's very first characters");
        } else {
            findings_.Add(severity, "line-kind-case", line_,
                          "\"" + Shown(word) + "\" is not \"" + meantWord +
                              "\": line kinds are case-sensitive, so the plug-in passes over "
                              "this line");
        }
    }

    void ReportPrefixWord() {
        const std::string word = text_.substr(0, text_.find(' '));
        const std::string kindWord = descriptor_line_word(kind_);
        if (word == kindWord || word.find('=') != std::string::npos) return;
        findings_.Add(kind_ == Kind::kInfo ? Severity::kNote : Severity::kChanges,
                      "line-kind-prefix", line_,
                      "\"" + Shown(word) + "\" begins with \"" + kindWord +
                          "\", so the plug-in takes this line for a " + kindWord + " line");
    }

    void ReadAttribute(const SeenAttribute& attribute, bool inside) {
        const bool known = attribute.field != nullptr;
        const bool drawing = Contains(DrawingKeys(kind_), attribute.key);
        if (inside) {
            if (known) {
                findings_.Add(drawing ? Severity::kChanges : Severity::kNote, "key-inside-value",
                              line_,
                              "\"" + Shown(attribute.key + "=" + attribute.value) +
                                  "\" stands inside a quoted value, yet the plug-in reads it as "
                                  "an attribute of its own");
            }
            return;
        }
        if (kind_ == Kind::kInfo && attribute.key == "charset") {
            charset_ = attribute.value;
            if (charset_.size() >= 2 && charset_.front() == '"' && charset_.back() == '"') {
                charset_ = charset_.substr(1, charset_.size() - 2);
            }
        }
        if (!known) {
            ReportUnknownKey(attribute);
            return;
        }
        if (Contains(keysSeen_, attribute.key)) {
            findings_.Add(Severity::kNote, "key-twice", line_,
                          "\"" + attribute.key + "\" is given twice on this " + LineName() +
                              "; the plug-in takes the last value");
        }
        keysSeen_.push_back(attribute.key);
        if (attribute.valueCut) {
            findings_.Add(drawing ? Severity::kChanges : Severity::kNote, "value-too-long", line_,
                          "the value of \"" + attribute.key + "\" is longer than " +
                              std::to_string(DESCRIPTOR_VALUE_MAX) +
                              " characters; the plug-in keeps only its first " +
                              std::to_string(DESCRIPTOR_VALUE_MAX));
        }
        if (attribute.key == "file") {
            ReportPageFile(attribute.value);
        } else if (attribute.key != "padding" && attribute.key != "spacing" && attribute.stored) {
            ReportNumber(attribute, drawing);
        }
    }

    void ReportUnknownKey(const SeenAttribute& attribute) {
        const std::vector<std::string> keys = KeysOf(kind_);
        const std::vector<std::string> drawingKeys = DrawingKeys(kind_);
        const bool entryLine = kind_ != Kind::kInfo;
        if (attribute.key.empty()) {
            std::string before = text_.substr(0, attribute.equals);
            while (!before.empty() && before.back() == ' ') before.pop_back();
            const std::string word = before.substr(before.rfind(' ') + 1);
            findings_.Add(entryLine && Contains(keys, word) ? Severity::kChanges : Severity::kNote,
                          "empty-key", line_,
                          "a blank stands before \"=" + Shown(attribute.value) +
                              "\", so its key is empty and the plug-in passes over the value");
            return;
        }
        const std::string kindWord = descriptor_line_word(kind_);
        if (attribute.keyStart == 0) {
            // No blank between the line's word and the key: "charid=65".
            const std::string meant =
                attribute.key.substr(std::min(kindWord.size(), attribute.key.size()));
            findings_.Add(entryLine && Contains(keys, meant) ? Severity::kChanges : Severity::kNote,
                          "key-glued-to-kind", line_,
                          "no blank stands between \"" + kindWord + "\" and \"" + Shown(meant) +
                              "=\", so the key is \"" + Shown(attribute.key) +
                              "\" and the plug-in passes over its value");
            return;
        }
        if (SilentKey(kind_, attribute.key)) return;
        const size_t tab = attribute.key.rfind('\t');
        if (tab != std::string::npos) {
            // The step back for a key stops only at a blank: "id=65<TAB>x" is one key.
            const std::string meant = attribute.key.substr(tab + 1);
            findings_.Add(Contains(drawingKeys, meant) ? Severity::kChanges : Severity::kNote,
                          "tab-between-attributes", line_,
                          "a tab stands before \"" + Shown(meant) +
                              "=\"; the plug-in separates attributes only by blanks, so it does "
                              "not read this value");
            return;
        }
        for (const std::string& key : keys) {
            if (Lower(key) == Lower(attribute.key)) {
                findings_.Add(Contains(drawingKeys, key) ? Severity::kChanges : Severity::kNote,
                              "key-case", line_,
                              "\"" + Shown(attribute.key) + "\" is not \"" + key +
                                  "\": keys are case-sensitive, so the plug-in does not read "
                                  "this value");
                return;
            }
        }
        std::string owners;
        for (Kind other : kKinds) {
            if (other != kind_ && Contains(KeysOf(other), attribute.key)) {
                owners += std::string(owners.empty() ? "" : " and ") + descriptor_line_word(other);
            }
        }
        if (!owners.empty()) {
            findings_.Add(Severity::kNote, "key-of-other-kind", line_,
                          "\"" + attribute.key + "\" is a key of " + owners + " lines, not of a " +
                              LineName() + "; the plug-in passes over it here");
            return;
        }
        findings_.Add(Severity::kNote, "unknown-key", line_,
                      "\"" + Shown(attribute.key) + "\" is no key of a " + LineName() +
                          "; the plug-in passes over it");
    }

    void ReportPageFile(const std::string& value) {
        const bool opens = !value.empty() && value.front() == '"';
        const bool closes = value.size() >= 2 && value.back() == '"';
        if (opens && closes) return;
        if (opens) {
            findings_.Add(Severity::kChanges, "page-file-half-quoted", line_,
                          "the page file name " + Shown(value) +
                              " begins with a double quote but does not end with one, so the "
                              "plug-in takes the quote as part of the name");
        } else if (!value.empty()) {
            findings_.Add(Severity::kNote, "page-file-unquoted", line_,
                          "the page file name " + Shown(value) +
                              " is not in double quotes, as BMFont writes it; the plug-in takes "
                              "the name as written");
        }
    }

    // `read` is what the reader stored; the rest is what the author may have meant.
    void ReportNumber(const SeenAttribute& attribute, bool drawing) {
        const std::string& value = attribute.value;
        const int64_t read = attribute.number;
        const std::string shown = Shown(attribute.key + "=" + value);
        if (IsPlainNumber(value)) {
            if (WrittenNumber(value) == read) return;
            findings_.Add(
                Severity::kNote, "number-out-of-range", line_,
                shown + " lies outside 32-bit numbers; the plug-in reads " + std::to_string(read));
            return;
        }
        std::string inner = value;
        if (inner.size() >= 2 && inner.front() == '"' && inner.back() == '"') {
            inner = inner.substr(1, inner.size() - 2);
        }
        if (value.empty()) {
            findings_.Add(drawing ? Severity::kChanges : Severity::kNote, "number-empty", line_,
                          "\"" + attribute.key +
                              "\" has no value (nothing, or a blank, right after \"=\"), so "
                              "the plug-in reads 0");
        } else if (value.front() == '"') {
            const bool meantZero = !IsPlainNumber(inner) || WrittenNumber(inner) == 0;
            findings_.Add(drawing && !meantZero ? Severity::kChanges : Severity::kNote,
                          "number-quoted", line_,
                          shown +
                              " is in double quotes, and the plug-in reads a quoted number "
                              "as 0");
        } else if (std::isdigit(static_cast<unsigned char>(value[0])) ||
                   ((value[0] == '-' || value[0] == '+') && value.size() > 1 &&
                    std::isdigit(static_cast<unsigned char>(value[1])))) {
            findings_.Add(Severity::kNote, "number-trailing-text", line_,
                          shown + ": the plug-in reads " + std::to_string(read) +
                              " and passes over the rest");
        } else {
            findings_.Add(drawing && read == 0 ? Severity::kChanges : Severity::kNote,
                          "number-not-a-number", line_,
                          shown + " is no number; the plug-in reads " + std::to_string(read));
        }
    }

    // Each table's count against the entry lines that came for it. A count line without its
    // key keeps the count the table had; a count larger than the rest of the file could fill
    // gets a table of what it could.
    void ReportCounts() {
        for (LineTable* table : {&pages_, &chars_, &kernings_}) {
            if (!table->exists) continue;
            const int64_t declared = table->declared;
            const int64_t lines = table->linesStored;
            const std::string word = table->entryWord;
            const std::string said =
                table->countGiven
                    ? (table->which == DescriptorTable::kPages
                           ? std::string("pages=")
                           : table->CountLineName() + " count=") +
                          std::to_string(declared)
                    : "this " + table->CountLineName() + " line gives no " + table->countKey +
                          "=, so the table keeps the count it had, " + std::to_string(declared);
            if (declared < 0) {
                findings_.Add(Severity::kNote, "count-negative", table->countLine,
                              said + " is negative; the plug-in makes the table empty" +
                                  (lines > 0 ? " and then makes room for the " +
                                                   Counted(lines, word + " line", word + " lines") +
                                                   " that follow"
                                             : std::string()));
            } else if (lines > declared) {
                findings_.Add(Severity::kNote, "count-too-small", table->countLine,
                              said + ", but " + Counted(lines, word + " line", word + " lines") +
                                  (lines == 1 ? " follows" : " follow") +
                                  "; the plug-in makes room for all " + std::to_string(lines) +
                                  " (readers that trust the count drop the lines past it)");
            } else if (lines < table->size) {
                const int64_t empty = table->size - lines;
                const std::string follow =
                    lines == 1 ? "1 " + word + " line follows"
                               : std::to_string(lines) + " " + word + " lines follow";
                const std::string bounded =
                    table->size < declared
                        ? "; the plug-in makes the table only as large as the rest of the file "
                          "could fill, " +
                              std::to_string(table->size) + " entries, and "
                        : "; ";
                const std::string rest =
                    table->which == DescriptorTable::kPages
                        ? (empty == 1 ? "the page without a line has no image"
                                      : "the pages without a line have no image")
                        : (empty == 1 ? "the other entry stays empty and changes nothing"
                                      : "the other " + std::to_string(empty) +
                                            " entries stay empty and change nothing");
                findings_.Add(Severity::kNote, "count-too-large", table->countLine,
                              said + ", but only " + follow + bounded + rest);
            }
        }
    }

    struct LongLine {
        int line;
        bool long_;
        bool matters;
    };

    Findings& findings_;
    LineTable pages_{DescriptorTable::kPages, Kind::kCommon, "page", "pages", "pages"};
    LineTable chars_{DescriptorTable::kChars, Kind::kChars, "char", "count", "glyphs"};
    LineTable kernings_{DescriptorTable::kKernings, Kind::kKernings, "kerning", "count",
                        "kerning pairs"};
    LineTable* lastTable_ = nullptr;  // the table the last count line made
    bool atLineStart_ = true;
    LongLine longLine_{0, false, false};
    // The piece being read.
    int line_ = 0;
    Kind kind_ = Kind::kNone;
    std::string text_;
    std::vector<std::string> keysSeen_;
    std::vector<SeenAttribute> attributes_;
    LineEntry* entry_ = nullptr;  // the entry the piece fills; points into a table's slots
    bool countGiven_ = false;
    int commonLine_ = 0;
    std::string charset_;
};

// BMFont also writes XML and binary descriptors; the plug-in reads neither.
bool OtherForm(FontForm form, Findings& findings) {
    if (form == FontForm::kText) return false;
    const std::string name = form == FontForm::kBinary ? "a binary" : "an XML";
    findings.Add(Severity::kChanges,
                 form == FontForm::kBinary ? "binary-descriptor" : "xml-descriptor", 1,
                 "this is " + name +
                     " BMFont descriptor, and the plug-in reads only the text form, so it finds "
                     "no glyph in it: the font cannot be read");
    return true;
}

struct Bytes {
    const std::string* text;
    size_t at;

    static size_t Read(void* context, char* buffer, size_t length, bool* /*failed*/) {
        Bytes& bytes = *static_cast<Bytes*>(context);
        const size_t n = std::min(length, bytes.text->size() - bytes.at);
        std::memcpy(buffer, bytes.text->data() + bytes.at, n);
        bytes.at += n;
        return n;
    }
};

}  // namespace

int32_t LineEntry::Number(const std::string& field) const {
    int32_t value = 0;
    for (const auto& stored : numbers) {
        if (stored.first == field) value = stored.second;
    }
    return value;
}

DescriptorLines ScanDescriptorLines(const std::string& bytes, FontForm form, Findings& findings) {
    // Another form's lines would only make noise; its tables are still the reader's.
    Findings unsaid;
    LineWatcher watcher(OtherForm(form, findings) ? unsaid : findings);
    Bytes source{&bytes, 0};
    const DescriptorSource reading{&source, Bytes::Read, static_cast<int64_t>(bytes.size())};
    free_font_descriptor(read_font_descriptor_observed(&reading, &watcher));
    return watcher.Finish();
}

std::string Shown(const std::string& text) {
    constexpr size_t kLongest = 60;
    std::string shown;
    size_t i = 0;
    while (i < text.size() && shown.size() < kLongest) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        if (!valid || c < 0x20 || c == 0x7F) {
            shown += '?';
            ++i;
        } else {
            shown.append(text, i, length);
            i += length;
        }
    }
    if (i < text.size()) shown += "...";
    return shown;
}
