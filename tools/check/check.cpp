// letterwick check: explains what the plug-in will do with a font, line by line.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "descriptor/descriptor_reader.h"
#include "font/loaded_font.h"
#include "tools/common/command_options.h"
#include "tools/common/commands.h"
#include "tools/common/findings/descriptor_lines.h"
#include "tools/common/findings/findings.h"
#include "tools/common/findings/font_check.h"
#include "tools/common/findings/font_inspection.h"
#include "tools/common/game_folders.h"
#include "tools/common/tool_error.h"

namespace {

// The line breaks are set by hand: the help layout wraps the explanations of single options, but
// prints this description as it stands.
const char kCheckAbout[] =
    "Reads FONT as the AGSLetterwick plug-in will and explains, line by line, where it will\n"
    "draw otherwise than the font's author meant: lines and keys it passes over, counts,\n"
    "page files it cannot find or decode, glyphs outside their pages, duplicates, quoted\n"
    "numbers, pages that make every glyph a solid box, distance fields, a missing space,\n"
    "and ids that need UTF-8 texts. Run it from the game's folder: page files are looked up\n"
    "as the plug-in looks them up, first from the current folder, then beside the descriptor.\n"
    "With --data or --install, game paths ($DATA$/..., $INSTALLDIR$/...) are looked up as\n"
    "well, as an engine of 3.6.1 or newer opens them for the plug-in.\n"
    "\n"
    "The plug-in reads BMFont's XML and binary descriptors as well; of those, check reports\n"
    "what applies to any form: pages, glyphs off their page, a missing space, distance\n"
    "fields, packed channels.\n"
    "\n"
    "A finding that `letterwick convert` mends says so, and the last line gives the call:\n"
    "convert reads XML and binary descriptors, indentation, tabs, a byte-order mark, keys in\n"
    "any letter case, quoted numbers, CR line ends and counts that disagree with the lines;\n"
    "it unpacks channel-packed pages, adds a missing space, drops kerning pairs with first 0,\n"
    "and with --from-distance-field turns a distance field into plain coverage.\n";

// Puts into words what `RunCheck` returns at its end, so a change to the exit statuses has to be
// made in both places. Like the description, it is printed unwrapped.
const char kCheckFooter[] =
    "Exit status: 0 when the font draws as meant (notes only), 1 when some finding changes\n"
    "what is drawn, 2 when the font cannot be read at all: no such file, or a broken XML or\n"
    "binary descriptor (the line says why).\n";

// One table: "name": [[field, ...], ...], and "nameLines": [line, ...].
void PrintTableJson(const char* name, DescriptorLineKind kind,
                    const std::vector<LineEntry>& entries) {
    std::vector<std::string> keys;
    // `descriptor_key` ends the list with a null pointer. The order of the keys is the order of
    // the fields in each entry's list, so a reader of the JSON needs that order to tell the fields
    // apart.
    for (size_t i = 0; const char* key = descriptor_key(kind, i); ++i) keys.emplace_back(key);
    std::string text = std::string("\"") + name + "\": [";
    std::string lines = std::string("\"") + name + "Lines\": [";
    for (size_t i = 0; i < entries.size(); ++i) {
        const LineEntry& entry = entries[i];
        text += i == 0 ? "[" : ", [";
        for (size_t k = 0; k < keys.size(); ++k) {
            if (k > 0) text += ", ";
            // "file" is the one field written as a string; an entry without a file gets null,
            // which keeps it apart from an empty name. Every other key is written as a number.
            if (keys[k] == "file") {
                text += entry.hasFile ? JsonString(entry.file) : "null";
            } else {
                text += std::to_string(entry.Number(keys[k]));
            }
        }
        text += "]";
        lines += (i == 0 ? "" : ", ") + std::to_string(entry.line);
    }
    std::fputs((text + "],\n  " + lines + "]").c_str(), stdout);
}

void PrintTablesJson(const DescriptorLines& lines) {
    // `PrintTableJson` writes neither commas after a table nor braces, so they come from here. No
    // line break follows the closing brace, because `RunCheck` goes on with the "findings" member
    // of the same object.
    std::fputs("{\n  ", stdout);
    PrintTableJson("pages", DescriptorLineKind::kPage, lines.pages);
    std::fputs(",\n  ", stdout);
    PrintTableJson("chars", DescriptorLineKind::kChar, lines.chars);
    std::fputs(",\n  ", stdout);
    PrintTableJson("kernings", DescriptorLineKind::kKerning, lines.kernings);
    std::fputs("}", stdout);
}

// "t.fnt: letterwick convert t.fnt -o NEW.fnt mends 3 of these findings": the call that mends
// the most, which for a distance field is the one with --from-distance-field, since it does
// all the plain call does too.
// `descriptor` is the local file convert is to read.
void PrintMendLine(const std::string& path, const std::string& descriptor,
                   const Findings& findings) {
    std::string call;
    size_t mended = 0;
    for (const Finding& finding : findings.all()) {
        if (finding.mend.empty()) continue;
        ++mended;
        // The longest call stands for the one that mends the most: "convert --from-distance-field"
        // is longer than "convert" and replaces it whichever comes first. A new mend that is
        // longer without doing all that the shorter one does would break this choice.
        if (finding.mend.size() > call.size()) call = finding.mend;
    }
    if (mended == 0) return;
    // Cuts off the leading "convert" and keeps the space after it, so the options can follow
    // NEW.fnt directly in the format: " --from-distance-field", or nothing for the plain call.
    // Each mend therefore has to begin with that word.
    const std::string options = call.substr(std::string("convert").size());
    std::printf("%s: letterwick convert %s -o NEW.fnt%s mends %s\n", path.c_str(),
                descriptor.c_str(), options.c_str(),
                mended == findings.all().size()
                    ? (mended == 1 ? "it" : "them all")
                    : (std::to_string(mended) + " of these findings").c_str());
}

}  // namespace

int RunCheck(int argc, char** argv) {
    CommandOptions options("check FONT.fnt [--json [--tables]] [--data DIR] [--install DIR]",
                           kCheckAbout, "check takes one font file");
    // The options are bound to these locals and fill them during `Parse`, so the locals must
    // outlive that call and hold nothing but their defaults before it.
    std::string path;
    GameFolders folders;
    bool json = false;
    bool tables = false;
    options.Positional("FONT.fnt", &path, "the font's descriptor, as a game names it");
    DeclareGameFolders(options, &folders);
    options.Switch("--json", &json,
                   "print the findings as a JSON list of objects with severity (\"changes\" or "
                   "\"note\"), code, line, lines, message and mend (the letterwick call that "
                   "mends the finding, such as \"convert\", or null)");
    options.Switch("--tables", &tables,
                   "with --json, print an object instead: \"tables\", the page, char and kerning "
                   "tables as the reader filled them (each entry a list of its fields in the "
                   "order of the keys, and the line that filled it, 0 for none), and "
                   "\"findings\"");
    options.Footer(kCheckFooter);
    // False means that the help was asked for and has been printed, which counts as success. Wrong
    // arguments leave `Parse` as a ToolError instead.
    if (!options.Parse(argc, argv)) return kExitOk;
    // Has to follow `Parse`, which fills the folders.
    CheckGameFolders(folders);

    // `checked` owns the font, the lines and the findings; the references below are valid as long
    // as it is.
    const std::unique_ptr<CheckedFont> checked = CheckFont(path, folders);
    const LoadedFont& font = checked->font;
    const DescriptorLines& lines = checked->lines;
    const Findings& findings = checked->findings;

    // --tables matters only together with --json; alone it falls through to the text report. In
    // both JSON branches nothing but JSON is printed here, so the output can be parsed whole.
    if (json && tables) {
        std::fputs("{\"tables\": ", stdout);
        PrintTablesJson(lines);
        std::fputs(",\n\"findings\": ", stdout);
        PrintFindingsJson(stdout, findings);
        std::fputs("}\n", stdout);
    } else if (json) {
        PrintFindingsJson(stdout, findings);
    } else {
        // Says which file was opened when it is not the path as given. The later lines still begin
        // with the given path, and the mend line names the opened file as the input of convert.
        if (checked->descriptor != path) {
            std::printf("%s: read from %s\n", path.c_str(), checked->descriptor.c_str());
        }
        std::printf("%s: the plug-in reads %s\n", path.c_str(), DescribeFont(font, lines).c_str());
        PrintFindingsText(stdout, path, findings);
        size_t changes = 0;
        for (const Finding& finding : findings.all()) {
            // The comparison adds 1 or 0. Whatever is not kChanges is counted as a note below, so
            // a further severity would turn up among the notes.
            changes += finding.severity == Severity::kChanges;
        }
        const size_t notes = findings.all().size() - changes;
        if (changes == 0) {
            // No notes end the line at "draws as meant"; one adds " (1 note)" and two add " (2
            // notes)".
            std::printf(
                "%s: draws as meant%s\n", path.c_str(),
                notes == 0
                    ? ""
                    : (" (" + std::to_string(notes) + (notes == 1 ? " note)" : " notes)")).c_str());
        } else {
            std::printf("%s: %zu %s what is drawn, %zu note%s\n", path.c_str(), changes,
                        changes == 1 ? "finding changes" : "findings change", notes,
                        notes == 1 ? "" : "s");
        }
        PrintMendLine(path, checked->descriptor, findings);
    }
    // The status is the same for text and JSON, so a script can rely on it in either form.
    return findings.ChangesDrawing() ? kExitFindings : kExitOk;
}
