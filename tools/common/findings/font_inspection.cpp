#include "tools/common/findings/font_inspection.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "font/page_decoder.h"
#include "font/page_paths.h"
#include "render/coverage.h"
#include "render/glyph_clip.h"
#include "tools/common/distance_field.h"

namespace {

namespace fs = std::filesystem;

// What the glyphs on one page look like under the plug-in's coverage rule.
struct PageStats {
    int64_t glyphs = 0;          // glyphs with a rectangle, drawn from this page
    int64_t sizeableGlyphs = 0;  // of them, those of 3x3 pixels or more inside the page
    int64_t solidGlyphs = 0;     // of those, the ones every pixel of which is covered
    int64_t coveredPixels = 0;
    int64_t partialPixels = 0;   // covered, but not fully: anti-aliased edges
    int64_t colouredPixels = 0;  // clearly covered pixels whose colour is not a grey
    int64_t fullPixels = 0;      // covered with 255
    int64_t area = 0;            // pixels of the rectangles inside the page
};

// The plug-in's own coverage rule (render/coverage.h), at a pixel of the page.
unsigned CoverageAt(const PageImage& page, int64_t column, int64_t row) {
    return Coverage(page.pixels + (row * page.width + column) * static_cast<int64_t>(page.channels),
                    page.channels);
}

bool Coloured(const PageImage& page, int64_t column, int64_t row) {
    if (page.channels < 3) return false;
    const unsigned char* pixel =
        page.pixels + (row * page.width + column) * static_cast<int64_t>(page.channels);
    const int high = std::max({pixel[0], pixel[1], pixel[2]});
    const int low = std::min({pixel[0], pixel[1], pixel[2]});
    return high - low > 48;
}

std::string ChannelName(int channels) {
    switch (channels) {
        case 1:
            return "grey";
        case 2:
            return "grey and alpha";
        case 3:
            return "RGB";
        case 4:
            return "RGBA";
        default:
            return std::to_string(channels) + " channels";
    }
}

std::string Utf8(uint32_t codePoint) {
    std::string text;
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return text;
}

// True for ids a UTF-8 text can hold: code points from 1 to U+10FFFF, surrogates excepted.
bool Reachable(int32_t id) { return id > 0 && id <= 0x10FFFF && (id < 0xD800 || id > 0xDFFF); }

// "'A' (65)", "U+0009 (9)", "id -3".
std::string GlyphName(int32_t id) {
    if (!Reachable(id)) return "id " + std::to_string(id);
    const uint32_t codePoint = static_cast<uint32_t>(id);
    const bool invisible = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0xA0) ||
                           codePoint == 0xAD || (codePoint >= 0x2000 && codePoint <= 0x200F) ||
                           (codePoint >= 0x2028 && codePoint <= 0x202F) || codePoint == 0xFEFF;
    if (invisible) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", codePoint);
        return std::string(name) + " (" + std::to_string(id) + ")";
    }
    return "'" + Utf8(codePoint) + "' (" + std::to_string(id) + ")";
}

std::string Plural(int64_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The line that filled the table entry `entry` points at, 0 when none did.
int LineOf(const std::vector<LineEntry>& lines, const void* entry, const void* table, size_t size) {
    if (table == nullptr) return 0;
    const size_t index =
        static_cast<size_t>(static_cast<const char*>(entry) - static_cast<const char*>(table)) /
        size;
    return index < lines.size() ? lines[index].line : 0;
}

// "; the glyph on it draws nothing", "; the 3 glyphs on it draw nothing".
std::string LossOnPage(int64_t glyphs) {
    if (glyphs == 0) return "; no glyph is on it";
    return glyphs == 1 ? "; the glyph on it draws nothing"
                       : "; the " + std::to_string(glyphs) + " glyphs on it draw nothing";
}

const char kDistanceFieldDrawing[] =
    "The plug-in reads the distances as coverage, so glyphs come out as fat, notched blobs "
    "that fill their rectangles (blurred ones when smoothed)";

class FontInspector {
  public:
    FontInspector(const LoadedFont& font, const PageLookup& pages, const GameFileMap& files,
                  const DescriptorLines& lines, const DistanceFieldKeys& keys, Findings& findings)
        : font_(font),
          descriptor_(*font.descriptor),
          pages_(pages),
          files_(files),
          lines_(lines),
          keys_(keys),
          findings_(findings),
          stats_(font.pageImages.size()) {}

    void Run() {
        CheckLineHeight();
        CheckGlyphs();
        CheckPages();
        CheckCoverage();
        CheckDuplicateGlyphs();
        CheckKerning();
        CheckIds();
        CheckChannelSettings();
    }

  private:
    int CharLine(const CharEntry* glyph) const {
        return LineOf(lines_.chars, glyph, descriptor_.charTable, sizeof(CharEntry));
    }
    int KerningLine(const KerningEntry* pair) const {
        return LineOf(lines_.kernings, pair, descriptor_.kerningTable, sizeof(KerningEntry));
    }

    void CheckLineHeight() {
        if (lines_.commonLine == 0) {
            findings_.AddForFont(Severity::kChanges, "no-common-line",
                                 "the font has no common line, so it has no pages and its "
                                 "lineHeight is 0: the plug-in tells the engine every text is 0 "
                                 "pixels high, and no glyph has a page to draw from");
        } else if (descriptor_.lineHeight <= 0) {
            findings_.Add(Severity::kChanges, "line-height-zero", lines_.commonLine,
                          "lineHeight is " + std::to_string(descriptor_.lineHeight) +
                              ": the plug-in tells the engine every text is that many pixels "
                              "high, so lines of text land on top of one another");
        }
    }

    void CheckGlyphs() {
        const bool anyGlyph =
            std::any_of(font_.glyphIndex.begin(), font_.glyphIndex.end(),
                        [&](const auto& entry) { return CharLine(entry.second) != 0; });
        if (!anyGlyph) {
            findings_.AddForFont(Severity::kChanges, "no-glyphs",
                                 "the plug-in finds no glyphs in this font, so every text in it "
                                 "draws nothing and measures 0");
            return;
        }
        if (font_.glyphIndex.count(32) == 0) {
            findings_.AddForFont(Severity::kChanges, "no-space",
                                 "the font has no glyph for the space (32): the plug-in moves "
                                 "nothing for a character without a glyph, so the words of "
                                 "every text run together");
        }
        for (const auto& entry : font_.glyphIndex) {
            const CharEntry& glyph = *entry.second;
            if (glyph.width > 0 && glyph.height > 0) CheckGlyphRectangle(glyph);
        }
        if (lowest_ != nullptr && lowestInk_ > descriptor_.lineHeight &&
            descriptor_.lineHeight > 0) {
            findings_.Add(Severity::kNote, "glyphs-below-line", CharLine(lowest_),
                          "some glyphs reach below the line's height (lineHeight " +
                              std::to_string(descriptor_.lineHeight) + "), " +
                              GlyphName(lowest_->id) + " by " +
                              Plural(lowestInk_ - descriptor_.lineHeight, "pixel", "pixels") +
                              ": where the engine fits a box to the text's height their bottoms "
                              "may be cut off");
        }
        if (highest_ != nullptr && highestInk_ < 0) {
            findings_.Add(Severity::kNote, "glyphs-above-line", CharLine(highest_),
                          "some glyphs start above the top of the line, " +
                              GlyphName(highest_->id) + " by " +
                              Plural(-highestInk_, "pixel", "pixels") +
                              ": where the engine fits a box to the text their tops may be cut "
                              "off");
        }
    }

    void CheckGlyphRectangle(const CharEntry& glyph) {
        const int line = CharLine(&glyph);
        const size_t pageCount = font_.pageImages.size();
        const PageImage* entry = font_.PageEntryOf(glyph);
        if (entry == nullptr) {
            findings_.Add(
                Severity::kChanges, "glyph-page-out-of-range", line,
                "glyphs on page " + std::to_string(glyph.page) + ", but the font has " +
                    (pageCount == 0 ? std::string("no pages")
                                    : Plural(static_cast<int64_t>(pageCount), "page", "pages") +
                                          " (numbered from 0)") +
                    ": these glyphs draw nothing");
            return;
        }
        const size_t pageNumber = static_cast<size_t>(glyph.page);
        PageStats& stats = stats_[pageNumber];
        ++stats.glyphs;
        // A packed font's glyph in one channel is read from that channel's plane.
        const PageImage* drawn = font_.PageOf(glyph);
        if (drawn == nullptr) return;  // reported with the page
        const PageImage& page = *drawn;

        const PageRect inside = ClipToPage(glyph, page);
        const int64_t left = inside.left, right = inside.right;
        const int64_t top = inside.top, bottom = inside.bottom;
        const std::string pageText = "page " + std::to_string(glyph.page) + " (" +
                                     std::to_string(page.width) + "x" +
                                     std::to_string(page.height) + " pixels)";
        if (inside.Empty()) {
            findings_.Add(
                Severity::kChanges, "glyph-outside-page", line,
                "glyph rectangles lie wholly outside " + pageText + ": these glyphs draw nothing");
            return;
        }
        if (left != glyph.x || top != glyph.y || right != int64_t{glyph.x} + glyph.width ||
            bottom != int64_t{glyph.y} + glyph.height) {
            findings_.Add(Severity::kChanges, "glyph-outside-page", line,
                          "glyph rectangles reach outside " + pageText +
                              ": the plug-in draws only the part inside");
        }

        int64_t covered = 0;
        int64_t firstInkRow = bottom, lastInkRow = top - 1;
        for (int64_t row = top; row < bottom; ++row) {
            for (int64_t column = left; column < right; ++column) {
                const unsigned coverage = CoverageAt(page, column, row);
                if (coverage == 0) continue;
                ++covered;
                firstInkRow = std::min(firstInkRow, row);
                lastInkRow = std::max(lastInkRow, row);
                if (coverage < 255) ++stats.partialPixels;
                if (coverage == 255) ++stats.fullPixels;
                if (coverage >= 128 && Coloured(page, column, row)) ++stats.colouredPixels;
            }
        }
        stats.coveredPixels += covered;
        if (covered > 0) {
            // Where the drawn pixels reach, measured down from the top of the line.
            const int64_t inkTop = int64_t{glyph.yoffset} + (firstInkRow - glyph.y);
            const int64_t inkBottom = int64_t{glyph.yoffset} + (lastInkRow + 1 - glyph.y);
            if (highest_ == nullptr || inkTop < highestInk_) {
                highest_ = &glyph;
                highestInk_ = inkTop;
            }
            if (lowest_ == nullptr || inkBottom > lowestInk_) {
                lowest_ = &glyph;
                lowestInk_ = inkBottom;
            }
        }
        stats.area += (right - left) * (bottom - top);
        if (right - left >= 3 && bottom - top >= 3) {
            ++stats.sizeableGlyphs;
            if (covered == (right - left) * (bottom - top)) ++stats.solidGlyphs;
        }
    }

    void CheckPages() {
        for (size_t i = 0; i < font_.pageImages.size(); ++i) {
            const PageImage& image = font_.pageImages[i];
            const int line = i < lines_.pages.size() ? lines_.pages[i].line : 0;
            const char* value = descriptor_.pageTable[i].file;
            const std::string page = "page " + std::to_string(i);
            const int64_t glyphs = stats_[i].glyphs;
            const Severity severity = glyphs > 0 ? Severity::kChanges : Severity::kNote;
            const std::string loss = LossOnPage(glyphs);
            const std::vector<FileName> candidates = PageCandidates(pages_, value);
            if (image.pixels != nullptr) {
                NoteShadowedPage(line, font_.pageSources[i], candidates);
                continue;
            }
            if (value == nullptr) {
                if (line == 0 && glyphs == 0) continue;  // the pages count already says it
                findings_.Add(severity, "page-without-file", line,
                              line == 0 ? page + " has no page line, so it has no image" + loss
                                        : "this page line gives no file, so " + page +
                                              " has no image" + loss);
                continue;
            }
            const std::string name = PageFileName(value);
            if (name.empty()) {
                findings_.Add(severity, "page-file-empty", line,
                              "the page file name is empty, so " + page + " has no image" + loss);
                continue;
            }
            std::string found;
            std::string foundFile;
            bool isFolder = false;
            std::string tried;
            for (size_t c = 0; c < candidates.size(); ++c) {
                const std::string& path = candidates[c].path;
                const std::string file = files_.LocalPath(candidates[c]);
                std::error_code error;
                if (!file.empty() && fs::is_regular_file(file, error) && found.empty()) {
                    found = path;
                    foundFile = file;
                }
                if (!file.empty() && fs::is_directory(file, error)) isFolder = true;
                tried += (c == 0 ? "" : c + 1 == candidates.size() ? " nor " : ", ") + path;
            }
            int claimedWidth = 0, claimedHeight = 0;
            if (!found.empty() && read_page_image_header(foundFile.c_str(), &claimedWidth,
                                                         &claimedHeight) == PAGE_IMAGE_TOO_LARGE) {
                findings_.Add(severity, "page-too-large", line,
                              page + "'s file " + found + " claims " +
                                  std::to_string(claimedWidth) + "x" +
                                  std::to_string(claimedHeight) +
                                  " pixels: the plug-in decodes no page over " +
                                  std::to_string(PAGE_IMAGE_MAX_SIDE) + " pixels a side or " +
                                  std::to_string(PAGE_IMAGE_MAX_PIXELS) + " in all" + loss);
            } else if (!found.empty()) {
                findings_.Add(severity, "page-undecodable", line,
                              page + "'s file " + found +
                                  " cannot be decoded as an image (PNG, JPEG, BMP, TGA, GIF, PSD "
                                  "or PNM)" +
                                  loss);
            } else if (isFolder) {
                findings_.Add(severity, "page-is-folder", line,
                              page + "'s file name \"" + name + "\" names a folder" + loss);
            } else {
                findings_.Add(severity, "page-missing", line,
                              page + "'s file is missing: the plug-in looked for " +
                                  (candidates.size() > 1 ? "neither " : "") + tried + " (" +
                                  LookupOrder() + ")" + loss);
            }
        }
    }

    // How the candidates above were made, in the order of PageCandidates.
    std::string LookupOrder() const {
        const char* local =
            "names are taken from the folder the game runs in, then from the descriptor's "
            "folder, then by their last part from the descriptor's folder";
        const char* game =
            "game paths are opened through the engine, in the font's folder by their name, "
            "then by their last part";
        if (!pages_.game) return local;
        if (!pages_.local) return game;
        return std::string(local) + "; then " + game;
    }

    // The plug-in takes a page from the first of its candidates that decodes: when a later
    // one names another file too, the one a game maker edits may not be the one used.
    void NoteShadowedPage(int line, uint8_t source, const std::vector<FileName>& candidates) {
        if (source >= candidates.size()) return;
        const FileName& used = candidates[source];
        const std::string usedFile = files_.LocalPath(used);
        for (const FileName& other : candidates) {
            if (other == used) continue;
            const std::string otherFile = files_.LocalPath(other);
            std::error_code error;
            if (otherFile.empty() || !fs::is_regular_file(otherFile, error)) continue;
            if (fs::equivalent(usedFile, otherFile, error)) continue;
            findings_.Add(Severity::kNote, "page-shadowed", line,
                          "both " + used.path + " and " + other.path +
                              " exist; the plug-in takes " + used.path +
                              ", the first it looks for, not the other");
            return;
        }
    }

    void CheckCoverage() {
        int64_t covered = 0, partial = 0, full = 0, area = 0, coloured = 0;
        for (size_t i = 0; i < font_.pageImages.size(); ++i) {
            const PageImage& page = font_.pageImages[i];
            const PageStats& stats = stats_[i];
            if (page.pixels == nullptr) continue;
            covered += stats.coveredPixels;
            partial += stats.partialPixels;
            full += stats.fullPixels;
            area += stats.area;
            coloured += stats.colouredPixels;
            const int line = i < lines_.pages.size() ? lines_.pages[i].line : 0;
            const bool wholePage = WholePageCovered(page);
            const bool mostGlyphs =
                stats.sizeableGlyphs >= 3 && stats.solidGlyphs * 10 >= stats.sizeableGlyphs * 9;
            if (stats.glyphs == 0 || (!wholePage && !mostGlyphs)) continue;
            findings_.Add(Severity::kChanges, "solid-boxes", line,
                          "page " + std::to_string(i) + " (" + ChannelName(page.channels) + ") " +
                              SolidReason(page, wholePage, stats) +
                              ", so its glyphs draw as solid boxes. " + CoverageRule(page));
        }
        if (ReportDistanceField(covered, full, area)) return;
        if (covered > 0 && partial > 0) {
            findings_.AddForFont(
                Severity::kNote, "anti-aliased",
                "the glyphs have anti-aliased edges (" +
                    std::to_string((partial * 100 + covered - 1) / covered) +
                    "% of their drawn pixels are partly covered): unless told otherwise the "
                    "plug-in draws each such pixel in full colour, so edges come out solid and "
                    "glyphs bolder than in the page. In a 32-bit game, call "
                    "SetBMFontSmoothing(fontNumber, true) to blend them, and with the font's "
                    "automatic outline turn on the game's \"Anti-alias fonts\" setting too");
        }
        if (covered > 0 && coloured * 20 > covered) {
            findings_.AddForFont(
                Severity::kNote, "coloured-glyphs",
                "the glyphs in the page images are coloured, but unless told otherwise the "
                "plug-in draws every glyph in the one colour of the text, from the glyphs' "
                "shapes alone. In a 32-bit game, call SetBMFontPageColours(fontNumber, true) "
                "to draw the pages' colours, tinted by the text's colour (white shows them as "
                "they are)");
        }
    }

    // One finding when the font is a distance field, which the plug-in draws as blobs: said by
    // its keys, or shown by a page whose colour channels hold three distances and whose alpha
    // (when it has one) no shape, or by coverage that is partial nearly everywhere.
    bool ReportDistanceField(int64_t covered, int64_t full, int64_t area) {
        if (keys_.present) {
            ReportDistanceFieldKeys(keys_, findings_);
            return true;
        }
        for (size_t i = 0; i < font_.pageImages.size(); ++i) {
            const PageImage& page = font_.pageImages[i];
            if (page.pixels == nullptr || stats_[i].glyphs == 0) continue;
            const size_t pixels = size_t(page.width) * size_t(page.height);
            if ((page.channels == 3 || (page.channels == 4 && AlphaOpaque(page))) &&
                HoldsThreeDistances(page.pixels, pixels, page.channels)) {
                const int line = i < lines_.pages.size() ? lines_.pages[i].line : 0;
                findings_.Add(Severity::kChanges, "distance-field", line,
                              "page " + std::to_string(i) + " (" + ChannelName(page.channels) +
                                  (page.channels == 4 ? ", alpha opaque" : "") +
                                  ") looks like a multi-channel distance field (MSDF): its red, "
                                  "green and blue differ. " +
                                  std::string(kDistanceFieldDrawing));
                return true;
            }
        }
        // A distance field has no fully covered pixel, and its ramps fill most of each
        // rectangle; anti-aliased glyphs, however thin, keep a solid core.
        if (covered > 0 && full * 100 < covered && covered * 10 >= area * 8) {
            findings_.AddForFont(Severity::kChanges, "distance-field",
                                 "the pages look like a distance field: no pixel is fully "
                                 "covered, and " +
                                     std::to_string(covered * 100 / area) +
                                     "% of the glyph rectangles' pixels are partly covered. " +
                                     kDistanceFieldDrawing);
            return true;
        }
        return false;
    }

    static bool AlphaOpaque(const PageImage& page) {
        const size_t pixels = size_t(page.width) * size_t(page.height);
        for (size_t i = 0; i < pixels; ++i) {
            if (page.pixels[i * 4 + 3] != 255) return false;
        }
        return true;
    }

    static bool WholePageCovered(const PageImage& page) {
        for (int64_t row = 0; row < page.height; ++row) {
            for (int64_t column = 0; column < page.width; ++column) {
                if (CoverageAt(page, column, row) == 0) return false;
            }
        }
        return true;
    }

    static std::string SolidReason(const PageImage& page, bool wholePage, const PageStats& stats) {
        const std::string where =
            wholePage ? "every pixel of the page"
                      : "every pixel of " + std::to_string(stats.solidGlyphs) + " of its " +
                            std::to_string(stats.sizeableGlyphs) + " glyph rectangles";
        const bool alpha = page.channels == 2 || page.channels == 4;
        return (alpha ? "has alpha above 0 in " : "has no black pixel in ") + where;
    }

    static std::string CoverageRule(const PageImage& page) {
        switch (page.channels) {
            case 2:
            case 4:
                return "The plug-in takes a glyph's shape from the alpha channel: save the page "
                       "with the glyphs in the alpha channel on a transparent background.";
            case 1:
                return "The plug-in draws every pixel of a grey page that is not black: the "
                       "glyphs must be light on black.";
            default:
                return "The plug-in draws every pixel of an RGB page that is not black: give "
                       "the page a black background, or an alpha channel that holds the "
                       "glyphs.";
        }
    }

    void CheckDuplicateGlyphs() {
        std::map<int32_t, const CharEntry*> first;
        for (int32_t i = 0; i < descriptor_.charsCount; ++i) {
            const CharEntry* glyph = &descriptor_.charTable[i];
            const int line = CharLine(glyph);
            if (line == 0) continue;  // an entry no line filled
            auto found = first.find(glyph->id);
            if (found == first.end()) {
                first.emplace(glyph->id, glyph);
                continue;
            }
            const CharEntry& earlier = *found->second;
            const bool same = earlier.x == glyph->x && earlier.y == glyph->y &&
                              earlier.width == glyph->width && earlier.height == glyph->height &&
                              earlier.xoffset == glyph->xoffset &&
                              earlier.yoffset == glyph->yoffset &&
                              earlier.xadvance == glyph->xadvance && earlier.page == glyph->page;
            findings_.Add(
                same ? Severity::kNote : Severity::kChanges, "duplicate-glyph", line,
                "glyph " + GlyphName(glyph->id) + " is given again on this line " +
                    "(first on line " + std::to_string(CharLine(&earlier)) + ")" +
                    (same ? ", the same both times" : "; the plug-in uses this later one"));
            found->second = glyph;
        }
    }

    void CheckKerning() {
        std::map<std::pair<int32_t, int32_t>, const KerningEntry*> seen;
        for (int32_t i = 0; i < descriptor_.kerningsCount; ++i) {
            const KerningEntry* pair = &descriptor_.kerningTable[i];
            const int line = KerningLine(pair);
            if (line == 0) continue;
            const std::string names =
                "the pair " + GlyphName(pair->first) + ", " + GlyphName(pair->second);
            auto found = seen.find({pair->first, pair->second});
            if (found != seen.end()) {
                const KerningEntry& earlier = *found->second;
                if (earlier.amount == pair->amount) {
                    findings_.Add(Severity::kNote, "duplicate-kerning", line,
                                  "kerning pairs are given again, with the same amount as the "
                                  "first time; the plug-in applies the first, which is the same");
                } else {
                    findings_.Add(Severity::kChanges, "duplicate-kerning", line,
                                  names + " is given again on this line (first on line " +
                                      std::to_string(KerningLine(&earlier)) +
                                      "); the plug-in applies the first one, amount " +
                                      std::to_string(earlier.amount) + ", not " +
                                      std::to_string(pair->amount));
                }
                continue;
            }
            seen.emplace(std::make_pair(pair->first, pair->second), pair);
            if (pair->first == 0 && pair->amount != 0 && font_.glyphIndex.count(pair->second)) {
                findings_.Add(Severity::kChanges, "kerning-first-zero", line,
                              "this kerning pair has first 0, so the plug-in moves " +
                                  GlyphName(pair->second) + " by " + std::to_string(pair->amount) +
                                  " pixels whenever a text begins with it");
                continue;
            }
            const bool firstGlyph = font_.glyphIndex.count(pair->first) != 0;
            const bool secondGlyph = font_.glyphIndex.count(pair->second) != 0;
            if (!firstGlyph || !secondGlyph) {
                findings_.Add(Severity::kNote, "kerning-without-glyph", line,
                              "kerning pairs name characters the font has no glyph for; they "
                              "never apply");
            }
        }
    }

    void CheckIds() {
        std::vector<int32_t> high, control, unreachable;
        for (const auto& entry : font_.glyphIndex) {
            const int32_t id = entry.first;
            if (CharLine(entry.second) == 0) continue;  // a cleared entry of an overcount
            if (!Reachable(id)) {
                unreachable.push_back(id);
            } else if (id >= 0x80 && id < 0xA0) {
                control.push_back(id);
            } else if (id > 127) {
                high.push_back(id);
            }
        }
        if (!unreachable.empty()) {
            const CharEntry* glyph = font_.glyphIndex.at(unreachable[0]);
            findings_.Add(Severity::kNote, "id-unreachable", CharLine(glyph),
                          Plural(static_cast<int64_t>(unreachable.size()), "glyph has an id",
                                 "glyphs have ids") +
                              " that no text can hold (" + GlyphName(unreachable[0]) +
                              "): the plug-in never draws " +
                              (unreachable.size() == 1 ? "it" : "them"));
        }
        if (!control.empty()) {
            findings_.Add(
                Severity::kNote, "id-control", CharLine(font_.glyphIndex.at(control[0])),
                Plural(static_cast<int64_t>(control.size()), "glyph has an id", "glyphs have ids") +
                    " from 128 to 159, which are control characters in Unicode. If "
                    "they stand for Windows-1252 characters (128 is the euro sign "
                    "there), no UTF-8 text will reach them, since the plug-in looks glyphs "
                    "up by Unicode code point; they draw for a game whose text format is "
                    "ASCII/ANSI, with SetBMFontAnsiText(fontNumber, true)");
        }
        if (high.empty()) return;
        std::string examples;
        for (size_t i = 0; i < high.size() && i < 4; ++i) {
            examples += (i > 0 ? ", " : "") + GlyphName(high[i]);
        }
        if (high.size() > 4) examples += ", ...";
        std::string message =
            Plural(static_cast<int64_t>(high.size()), "glyph has an id", "glyphs have ids") +
            " above 127 (" + examples +
            "). Unless told otherwise the plug-in reads the game's texts as UTF-8 and looks "
            "glyphs up by Unicode code point, so the ids must be Unicode code points and the "
            "game's text format UTF-8. A game that keeps the ASCII/ANSI text format calls "
            "SetBMFontAnsiText(fontNumber, true) (on by itself with engines before 3.6): each "
            "byte is then one character, and the ids must be the bytes of the game's code "
            "page, as a font made with unicode=0 for that character set has them";
        if (descriptor_.unicode == 0 && !lines_.charset.empty()) {
            message += ". The font says unicode=0 charset=" + Shown(lines_.charset) +
                       ": if its ids are codes of that character set rather than Unicode, "
                       "only ANSI text reaches them";
        }
        findings_.Add(Severity::kNote, "ids-above-127", CharLine(font_.glyphIndex.at(high[0])),
                      message);
    }

    // A packed font's glyphs each lie in one channel of an RGBA page, and the plug-in draws
    // each from that channel alone; a glyph whose chnl names no single channel, or whose page
    // is not RGBA, it draws from every channel of its page, as in a font that is not packed.
    void CheckPackedChannels() {
        const CharEntry* first = nullptr;
        int64_t count = 0;
        for (int32_t i = 0; i < descriptor_.charsCount; ++i) {
            const CharEntry& glyph = descriptor_.charTable[i];
            const PageImage* page = font_.PageOf(glyph);
            if (page == nullptr || glyph.width <= 0 || glyph.height <= 0) continue;
            // One channel: a plane taken out of an RGBA page, or a grey page.
            if (glyph.chnl == 15 || page->channels == 1) continue;
            if (first == nullptr) first = &glyph;
            ++count;
        }
        if (first == nullptr) return;
        findings_.Add(Severity::kChanges, "packed-channels", CharLine(first),
                      "packed=" + std::to_string(descriptor_.packed) + ", but " +
                          Plural(count, "glyph names", "glyphs name") +
                          " no single channel of an RGBA page (" + GlyphName(first->id) +
                          " chnl=" + std::to_string(first->chnl) +
                          "), so the plug-in draws them from all the channels of their page: "
                          "the glyphs packed into the other channels at the same place show "
                          "through");
    }

    void CheckChannelSettings() {
        if (descriptor_.packed != 0) {
            CheckPackedChannels();
            return;
        }
        bool alphaPages = false;
        for (const PageImage& page : font_.pageImages) {
            alphaPages = alphaPages || (page.pixels != nullptr && page.channels == 4);
        }
        if (alphaPages && (descriptor_.alphaChnl == 1 || descriptor_.alphaChnl == 2)) {
            findings_.Add(Severity::kNote, "alpha-holds-outline", lines_.commonLine,
                          "alphaChnl=" + std::to_string(descriptor_.alphaChnl) +
                              " says the alpha channel holds the glyphs' outline" +
                              (descriptor_.alphaChnl == 2 ? " with the glyph" : "") +
                              ": the plug-in draws that shape, outline included, in the text's "
                              "one colour, unless SetBMFontPageColours(fontNumber, true) draws "
                              "the pages' own colours (32-bit games)");
        }
    }

    const LoadedFont& font_;
    const FontDescriptor& descriptor_;
    const PageLookup& pages_;
    const GameFileMap& files_;
    const DescriptorLines& lines_;
    const DistanceFieldKeys& keys_;
    Findings& findings_;
    std::vector<PageStats> stats_;
    // The glyphs whose drawn pixels reach highest and lowest, and how far.
    const CharEntry* highest_ = nullptr;
    const CharEntry* lowest_ = nullptr;
    int64_t highestInk_ = 0;
    int64_t lowestInk_ = 0;
};

}  // namespace

void InspectFont(const LoadedFont& font, const PageLookup& pages, const GameFileMap& files,
                 const DescriptorLines& lines, const DistanceFieldKeys& keys, Findings& findings) {
    FontInspector(font, pages, files, lines, keys, findings).Run();
}

void ReportDistanceFieldKeys(const DistanceFieldKeys& keys, Findings& findings) {
    std::string said;
    if (!keys.fieldType.empty()) said = "fieldType=" + Shown(keys.fieldType);
    if (keys.distanceRange > 0) {
        said += (said.empty() ? "" : ", ") + std::string("distanceRange=") +
                std::to_string(keys.distanceRange);
    }
    findings.Add(Severity::kChanges, "distance-field", keys.line,
                 "the descriptor says the font is a distance field" +
                     (said.empty() ? std::string() : " (" + said + ")") + ". " +
                     kDistanceFieldDrawing);
}

std::string DescribeFont(const LoadedFont& font, const DescriptorLines& lines) {
    const FontDescriptor& descriptor = *font.descriptor;
    int64_t glyphs = 0, pairs = 0;
    for (const auto& entry : font.glyphIndex) {
        glyphs += LineOf(lines.chars, entry.second, descriptor.charTable, sizeof(CharEntry)) != 0;
    }
    for (const auto& entry : font.kerningIndex) {
        pairs += LineOf(lines.kernings, entry.second, descriptor.kerningTable,
                        sizeof(KerningEntry)) != 0;
    }
    std::string text = Plural(glyphs, "glyph", "glyphs") + ", " +
                       Plural(pairs, "kerning pair", "kerning pairs") + ", lineHeight " +
                       std::to_string(descriptor.lineHeight) + ", " +
                       Plural(static_cast<int64_t>(font.pageImages.size()), "page", "pages");
    for (size_t i = 0; i < font.pageImages.size(); ++i) {
        const PageImage& page = font.pageImages[i];
        text += i == 0 ? ": " : ", ";
        text += page.pixels == nullptr
                    ? "none"
                    : std::to_string(page.width) + "x" + std::to_string(page.height) + " " +
                          ChannelName(page.channels);
    }
    return text;
}
