// page-without-file, page-file-empty, page-over-budget, page-too-large, page-undecodable,
// page-is-folder, page-missing, page-shadowed: where the plug-in looks for each page's file, and
// what it finds there.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "font/page_decoder.h"
#include "font/page_paths.h"
#include "tools/common/findings/font_inspection/finding_words.h"
#include "tools/common/findings/font_inspection/inspected_font.h"
#include "tools/common/findings/font_inspection/rules.h"

namespace {

namespace fs = std::filesystem;

// "; the glyph on it draws nothing", "; the 3 glyphs on it draw nothing".
std::string LossOnPage(int64_t glyphs) {
    // Glyphs are counted by the survey whether or not the page has an image, so the number stands
    // for what is lost.
    if (glyphs == 0) return "; no glyph is on it";
    return glyphs == 1 ? "; the glyph on it draws nothing"
                       : "; the " + std::to_string(glyphs) + " glyphs on it draw nothing";
}

// "64 MiB", "0.3 MiB".
std::string Mebibytes(size_t bytes) {
    char text[32];
    const double mebibytes = static_cast<double>(bytes) / (1 << 20);
    // A whole number of mebibytes is printed without a decimal: 67108864 bytes give "64 MiB",
    // 1572864 give "1.5 MiB".
    std::snprintf(text, sizeof text, bytes % (1 << 20) == 0 ? "%.0f MiB" : "%.1f MiB", mebibytes);
    return text;
}

// The page's entry among those the plug-in left out for the budget of the font's pages, or
// null.
const LoadedFont::PageOverBudget* OverBudget(const LoadedFont& font, size_t page) {
    // The binary search relies on this order. It finds the first entry whose page is not below the
    // wanted one, which may belong to a later page, hence the equality test afterwards.
    const auto& over = font.pagesOverBudget;  // in page order
    const auto found = std::lower_bound(over.begin(), over.end(), page,
                                        [](const LoadedFont::PageOverBudget& entry,
                                           size_t position) { return entry.page < position; });
    return found != over.end() && found->page == page ? &*found : nullptr;
}

// How PageCandidates makes a page's candidates, in its order.
std::string LookupOrder(const PageLookup& pages) {
    const char* local =
        "names are taken from the folder the game runs in, then from the descriptor's "
        "folder, then by their last part from the descriptor's folder";
    const char* game =
        "game paths are opened through the engine, in the font's folder by their name, "
        "then by their last part";
    // With only one kind of lookup in use its text stands alone; with both, the local part comes
    // first.
    if (!pages.game) return local;
    if (!pages.local) return game;
    return std::string(local) + "; then " + game;
}

// The plug-in takes a page from the first of its candidates that decodes: when a later
// one names another file too, the one a game maker edits may not be the one used.
void NoteShadowedPage(const InspectedFont& font, int line, uint8_t source,
                      const std::vector<FileName>& candidates, Findings& findings) {
    // A source outside the candidate list names no file to compare with, so there is nothing to
    // say.
    if (source >= candidates.size()) return;
    const FileName& used = candidates[source];
    const std::string usedFile = font.files.LocalPath(used);
    for (const FileName& other : candidates) {
        // The same name can be a candidate more than once, and is no rival to itself.
        if (other == used) continue;
        const std::string otherFile = font.files.LocalPath(other);
        std::error_code error;
        // The error code overloads report a failed query as false instead of throwing, so a file
        // that cannot be examined is passed over like one that does not exist.
        if (otherFile.empty() || !fs::is_regular_file(fs::u8path(otherFile), error)) continue;
        // Two names can lead to one file, for instance through a link or a different spelling of
        // the path; editing either then changes the page in use, so that is no shadowing.
        if (fs::equivalent(fs::u8path(usedFile), fs::u8path(otherFile), error)) continue;
        findings.Add(Severity::kNote, "page-shadowed", line,
                     "both " + used.path + " and " + other.path + " exist; the plug-in takes " +
                         used.path + ", the first it looks for, not the other");
        // One note for a page is enough, even when several other candidates exist.
        return;
    }
}

}  // namespace

// For each page, either the image was loaded and only shadowing is of interest, or it was not and
// exactly one cause is looked for. The causes are tested from the descriptor outwards: no file
// value, an empty name, then what the disk holds under the candidates. The page index i addresses
// the images, the descriptor's page table, the sources and the survey alike.
void ReportPageFiles(const InspectedFont& font, Findings& findings) {
    for (size_t i = 0; i < font.loaded.pageImages.size(); ++i) {
        const PageImage& image = font.loaded.pageImages[i];
        const int line = font.PageLine(i);
        const char* value = font.descriptor.pageTable[i].file;
        const std::string page = "page " + std::to_string(i);
        const int64_t glyphs = font.survey.pages[i].glyphs;
        // A missing image matters only if glyphs were to be drawn from it; on an unused page the
        // same finding is a note.
        const Severity severity = glyphs > 0 ? Severity::kChanges : Severity::kNote;
        const std::string loss = LossOnPage(glyphs);
        const std::vector<FileName> candidates = PageCandidates(font.pages, value);
        if (image.pixels != nullptr) {
            NoteShadowedPage(font, line, font.loaded.pageSources[i], candidates, findings);
            continue;
        }
        // Null means that no file was given at all, and must be ruled out before PageFileName
        // reads the value.
        if (value == nullptr) {
            if (line == 0 && glyphs == 0) continue;  // the pages count already says it
            findings.Add(severity, "page-without-file", line,
                         line == 0
                             ? page + " has no page line, so it has no image" + loss
                             : "this page line gives no file, so " + page + " has no image" + loss);
            continue;
        }
        const std::string name = PageFileName(value);
        if (name.empty()) {
            findings.Add(severity, "page-file-empty", line,
                         "the page file name is empty, so " + page + " has no image" + loss);
            continue;
        }
        // The loop below collects everything the later branches need: the first candidate that is
        // a regular file, both as the name to show and as the local path to open, whether any
        // candidate is a folder, and the list of names tried.
        std::string found;
        std::string foundFile;
        bool isFolder = false;
        std::string tried;
        for (size_t c = 0; c < candidates.size(); ++c) {
            const std::string& path = candidates[c].path;
            const std::string file = font.files.LocalPath(candidates[c]);
            std::error_code error;
            // The last test keeps the first match, so later candidates do not replace it.
            if (!file.empty() && fs::is_regular_file(fs::u8path(file), error) && found.empty()) {
                found = path;
                foundFile = file;
            }
            if (!file.empty() && fs::is_directory(fs::u8path(file), error)) isFolder = true;
            // Builds the list for the page-missing message: three candidates read "a, b nor c",
            // two read "a nor b", with "neither " put in front there. Testing c == 0 first keeps a
            // single name free of " nor ".
            tried += (c == 0 ? "" : c + 1 == candidates.size() ? " nor " : ", ") + path;
        }
        int claimedWidth = 0, claimedHeight = 0;
        // Tested before the other causes because such a page has a file that decodes and merely
        // has no pixels kept; further down it would be called undecodable. Its image still holds
        // the size and channels that the message prints.
        if (const LoadedFont::PageOverBudget* over = OverBudget(font.loaded, i)) {
            findings.Add(severity, "page-over-budget", line,
                         page + "'s file " + found + " decodes to " + std::to_string(image.width) +
                             "x" + std::to_string(image.height) + " pixels of " +
                             Plural(image.channels, "channel", "channels") +
                             ", which the plug-in keeps as " + Mebibytes(over->bytes) +
                             ": with the " + Mebibytes(over->heldBefore) +
                             " that the pages before it hold, that passes the " +
                             Mebibytes(LoadedFont::kPagesMaxBytes) +
                             " all the pages of one font may take together, so the plug-in "
                             "leaves it out" +
                             loss);
        } else if (!found.empty() &&
                   read_page_image_header(foundFile.c_str(), &claimedWidth, &claimedHeight) ==
                       PAGE_IMAGE_TOO_LARGE) {
            findings.Add(severity, "page-too-large", line,
                         page + "'s file " + found + " claims " + std::to_string(claimedWidth) +
                             "x" + std::to_string(claimedHeight) +
                             " pixels: the plug-in decodes no page over " +
                             std::to_string(PAGE_IMAGE_MAX_SIDE) + " pixels a side or " +
                             std::to_string(PAGE_IMAGE_MAX_PIXELS) + " in all" + loss);
        } else if (!found.empty()) {
            findings.Add(severity, "page-undecodable", line,
                         page + "'s file " + found +
                             " cannot be decoded as an image (PNG, JPEG, BMP, TGA, GIF, PSD "
                             "or PNM)" +
                             loss);
        } else if (isFolder) {
            findings.Add(severity, "page-is-folder", line,
                         page + "'s file name \"" + name + "\" names a folder" + loss);
        } else {
            findings.Add(severity, "page-missing", line,
                         page + "'s file is missing: the plug-in looked for " +
                             (candidates.size() > 1 ? "neither " : "") + tried + " (" +
                             LookupOrder(font.pages) + ")" + loss);
        }
    }
}
