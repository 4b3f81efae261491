// empty-key, key-glued-to-kind, tab-between-attributes, key-case, key-of-other-kind,
// unknown-key: a key the plug-in does not read, and what its author may have meant.
#include <algorithm>
#include <string>
#include <vector>

#include "descriptor/descriptor_reader.h"
#include "tools/common/findings/descriptor_lines.h"
#include "tools/common/findings/descriptor_lines/rules.h"
#include "tools/common/findings/descriptor_lines/watched_line.h"

namespace {

// BMFont keys the plug-in has no use for, which need no word.
bool SilentKey(Kind kind, const std::string& key) {
    return kind == Kind::kInfo && (key == "face" || key == "charset");
}

}  // namespace

void ReportUnknownKey(const WatchedLine& line, const SeenAttribute& attribute, Findings& findings) {
    const std::vector<std::string> keys = KeysOf(line.kind);
    const std::vector<std::string> drawingKeys = DrawingKeys(line.kind);
    // True for each kind but info, so the empty-key and key-glued-to-kind findings of an info line
    // stay notes. The later tests reach the same result through DrawingKeys, which is empty for
    // info.
    const bool entryLine = line.kind != Kind::kInfo;
    if (attribute.key.empty()) {
        // Finds the word that a blank cut off from its "=". For "char id =65" the text before the
        // sign is "char id ", which loses its last blank and yields "id". If no blank is left,
        // rfind gives npos, and adding 1 wraps to 0, so the whole text is the word.
        std::string before = line.text.substr(0, attribute.equals);
        while (!before.empty() && before.back() == ' ') before.pop_back();
        const std::string word = before.substr(before.rfind(' ') + 1);
        findings.Add(entryLine && Contains(keys, word) ? Severity::kChanges : Severity::kNote,
                     "empty-key", line.number,
                     "a blank stands before \"=" + Shown(attribute.value) +
                         "\", so its key is empty and the plug-in passes over the value");
        return;
    }
    const std::string kindWord = descriptor_line_word(line.kind);
    // Taking the four letters of "char" off "charid" leaves "id" as the key that was meant. The
    // std::min holds the start within the key, because substr throws when it starts past the end.
    if (attribute.keyStart == 0) {
        // No blank between the line's word and the key: "charid=65".
        const std::string meant =
            attribute.key.substr(std::min(kindWord.size(), attribute.key.size()));
        findings.Add(entryLine && Contains(keys, meant) ? Severity::kChanges : Severity::kNote,
                     "key-glued-to-kind", line.number,
                     "no blank stands between \"" + kindWord + "\" and \"" + Shown(meant) +
                         "=\", so the key is \"" + Shown(attribute.key) +
                         "\" and the plug-in passes over its value");
        return;
    }
    // Comes after the two tests above, so face and charset go without a word only when they stand
    // as keys of their own.
    if (SilentKey(line.kind, attribute.key)) return;
    const size_t tab = attribute.key.rfind('\t');
    if (tab != std::string::npos) {
        // The step back for a key stops only at a blank: "id=65<TAB>x" is one key.
        const std::string meant = attribute.key.substr(tab + 1);
        // Only the text after the last tab is looked up, so "id=65", a tab and "x" is judged as
        // "x".
        findings.Add(Contains(drawingKeys, meant) ? Severity::kChanges : Severity::kNote,
                     "tab-between-attributes", line.number,
                     "a tab stands before \"" + Shown(meant) +
                         "=\"; the plug-in separates attributes only by blanks, so it does "
                         "not read this value");
        return;
    }
    for (const std::string& key : keys) {
        // With both sides in lower case, "ID" finds "id" and "lineheight" finds "lineHeight". This
        // comes before the search through other kinds, so a slip of case on the line's own key is
        // named first.
        if (Lower(key) == Lower(attribute.key)) {
            findings.Add(Contains(drawingKeys, key) ? Severity::kChanges : Severity::kNote,
                         "key-case", line.number,
                         "\"" + Shown(attribute.key) + "\" is not \"" + key +
                             "\": keys are case-sensitive, so the plug-in does not read "
                             "this value");
            return;
        }
    }
    std::string owners;
    for (Kind other : kKinds) {
        // The search does not stop at the first match, so a key that several kinds read is
        // reported with all of them, joined by "and".
        if (other != line.kind && Contains(KeysOf(other), attribute.key)) {
            owners += std::string(owners.empty() ? "" : " and ") + descriptor_line_word(other);
        }
    }
    if (!owners.empty()) {
        findings.Add(Severity::kNote, "key-of-other-kind", line.number,
                     "\"" + attribute.key + "\" is a key of " + owners + " lines, not of a " +
                         line.Name() + "; the plug-in passes over it here");
        return;
    }
    findings.Add(Severity::kNote, "unknown-key", line.number,
                 "\"" + Shown(attribute.key) + "\" is no key of a " + line.Name() +
                     "; the plug-in passes over it");
}
