/*
 * Compares a font as it was meant to be written with the same font as the plug-in's loader holds
 * it, and describes each difference in a line of text. CompareWithLoaded checks two line metrics,
 * then hands one shared list to the page, glyph and kerning checks, which append to it in that
 * order. Glyphs and kerning pairs are checked both ways, so that missing, altered and surplus
 * entries all show. An empty list means that nothing compared here differs.
 */
#include "tools/convert/font_comparison.h"

#include <map>
#include <utility>

namespace {

std::string Glyph(int32_t id) { return "glyph " + std::to_string(id); }

// Serves as both the equality test and the message text, so a field added here is compared and
// reported at once. The id is left out because the caller has already matched it.
std::string Fields(const CharEntry& glyph) {
    return "x=" + std::to_string(glyph.x) + " y=" + std::to_string(glyph.y) +
           " width=" + std::to_string(glyph.width) + " height=" + std::to_string(glyph.height) +
           " xoffset=" + std::to_string(glyph.xoffset) +
           " yoffset=" + std::to_string(glyph.yoffset) +
           " xadvance=" + std::to_string(glyph.xadvance) + " page=" + std::to_string(glyph.page) +
           " chnl=" + std::to_string(glyph.chnl);
}

// With meant 26 and read 25, base gives "base is 25, not 26".
void CompareNumber(const char* name, int32_t meant, int32_t read,
                   std::vector<std::string>* differences) {
    if (meant != read) {
        differences->push_back(std::string(name) + " is " + std::to_string(read) + ", not " +
                               std::to_string(meant));
    }
}

// Needs a loaded descriptor, and in pages one entry for each of meant.pageFiles, since both are
// read with the same index.
void ComparePages(const BmFont& meant, const std::vector<PagePixels>& pages,
                  const LoadedFont& loaded, std::vector<std::string>* differences) {
    const FontDescriptor& descriptor = *loaded.descriptor;
    CompareNumber("the number of pages", static_cast<int32_t>(meant.pageFiles.size()),
                  descriptor.pages, differences);
    // Stops at the shorter list, so indexing stays within both.
    for (size_t i = 0; i < meant.pageFiles.size() && i < loaded.pageImages.size(); ++i) {
        const std::string page = "page " + std::to_string(i);
        const char* file = descriptor.pageTable[i].file;
        const std::string quoted = "\"" + meant.pageFiles[i] + "\"";
        // The loaded name still has its quotes, hence the quoted form on the meant side. The null
        // test must come first, as a string cannot be compared with a null pointer.
        if (file == nullptr || quoted != file) {
            differences->push_back(page + " is named " + (file ? file : "nothing") + ", not " +
                                   quoted);
        }
        const PageImage& image = loaded.pageImages[i];
        if (image.pixels == nullptr) {
            differences->push_back(page + " (" + meant.pageFiles[i] + ") cannot be loaded");
            continue;
        }
        PagePixels read;
        read.width = image.width;
        read.height = image.height;
        read.channels = image.channels;
        // The copy lets PagePixels' own comparison do the work. Widening each factor to size_t
        // first keeps a large page's product from overflowing int.
        read.pixels.assign(image.pixels, image.pixels + size_t(image.width) * size_t(image.height) *
                                                            size_t(image.channels));
        if (!(read == pages[i])) {
            differences->push_back(page + " (" + meant.pageFiles[i] +
                                   ") does not hold the pixels meant for it");
        }
    }
}

void CompareGlyphs(const BmFont& meant, const LoadedFont& loaded,
                   std::vector<std::string>* differences) {
    std::map<int32_t, CharEntry> byId;
    // Assignment lets the last of several glyphs with one id count, so each id is checked once.
    for (const CharEntry& glyph : meant.chars) byId[glyph.id] = glyph;
    for (const auto& entry : byId) {
        const CharEntry* read = loaded.glyphLookup.Find(entry.first);
        if (read == nullptr) {
            differences->push_back(Glyph(entry.first) + " is missing");
        } else if (Fields(*read) != Fields(entry.second)) {
            differences->push_back(Glyph(entry.first) + " reads " + Fields(*read) + ", not " +
                                   Fields(entry.second));
        }
    }
    // The other direction: ids the loader holds that were never meant.
    for (const auto& entry : loaded.glyphIndex) {
        if (byId.count(entry.first) == 0) {
            differences->push_back(Glyph(entry.first) + " is there but was not meant to be");
        }
    }
}

void CompareKerning(const BmFont& meant, const LoadedFont& loaded,
                    std::vector<std::string>* differences) {
    std::map<std::pair<int32_t, int32_t>, int32_t> pairs;
    // Unlike the glyph map above, emplace keeps the first amount of a repeated pair: 5 followed by
    // 7 leaves 5.
    for (const KerningEntry& pair : meant.kernings)
        pairs.emplace(std::make_pair(pair.first, pair.second), pair.amount);
    for (const auto& pair : pairs) {
        CompareNumber(("the kerning of " + std::to_string(pair.first.first) + ", " +
                       std::to_string(pair.first.second))
                          .c_str(),
                      pair.second, loaded.kerningLookup.Amount(pair.first.first, pair.first.second),
                      differences);
    }
    std::map<std::pair<int32_t, int32_t>, int32_t> read;
    // The index is keyed by the first id alone, so the second is taken from the entry to rebuild
    // the full pair.
    for (const auto& entry : loaded.kerningIndex) {
        read.emplace(std::make_pair(entry.first, entry.second->second), entry.second->amount);
    }
    for (const auto& pair : read) {
        // Only presence matters here, because the amounts of the meant pairs were compared above.
        if (pairs.count(pair.first) == 0) {
            differences->push_back("the kerning pair " + std::to_string(pair.first.first) + ", " +
                                   std::to_string(pair.first.second) +
                                   " is there but was not meant to be");
        }
    }
}

}  // namespace

std::vector<std::string> CompareWithLoaded(const BmFont& meant,
                                           const std::vector<PagePixels>& pages,
                                           const LoadedFont& loaded) {
    std::vector<std::string> differences;
    // The checks below dereference the descriptor, so a failed load must end here with its single
    // message.
    if (!loaded.descriptor) return {"the plug-in cannot read it"};
    CompareNumber("lineHeight", meant.lineHeight, loaded.descriptor->lineHeight, &differences);
    CompareNumber("base", meant.base, loaded.descriptor->base, &differences);
    ComparePages(meant, pages, loaded, &differences);
    CompareGlyphs(meant, loaded, &differences);
    CompareKerning(meant, loaded, &differences);
    return differences;
}
