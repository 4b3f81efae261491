/*
 * Chooses which kerned pairs to show, fits them into one row of slots and draws that row twice,
 * with and without kerning. PlanKerning measures in font pixels and stores its choice in a
 * KerningPlan; KerningHeight and DrawKerning lay everything out from that plan, so it comes first
 * and needs the same labels. The plug-in renders into two unscaled strips, which are then enlarged
 * onto the sheet.
 */
#include "tools/specimen/specimen_kerning.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "tools/specimen/glyph_text.h"

namespace {

constexpr size_t kMostPairs = 200;
// A pair whose glyphs reach further than this, in font pixels, is not shown: one such pair
// would crowd out the others.
constexpr int64_t kWidestPair = 512;
// A row shows at most this much of the line, in font pixels and, enlarged, in sheet pixels:
// the glyph grid's bounds, so that the two rows leave the grid most of the sheet.
constexpr int32_t kTallestRow = 384;
constexpr int32_t kTallestRowPixels = 1024;
constexpr char kKerned[] = "kerned";
constexpr char kNotKerned[] = "not kerned";

}  // namespace

KerningPlan PlanKerning(const LoadedFont& font, int scale, const Labels& labels, int width) {
    KerningPlan plan;
    plan.scale = scale;
    // At scale 4 the sheet limit is 1024 / 4 = 256 font pixels and beats 384; at scale 1 the 384
    // wins. The scale divides here, so it must not be zero.
    plan.lineHeight = std::min(
        {std::max(font.descriptor->lineHeight, 1), kTallestRow, kTallestRowPixels / scale});
    plan.rowHeight = std::max(plan.lineHeight * scale, labels.LineHeight());
    plan.nameWidth = std::max(labels.Width(kKerned), labels.Width(kNotKerned)) + 8;
    const int64_t gap = std::max(4, plan.lineHeight / 3);

    std::vector<KernedPair> candidates;
    std::set<std::pair<int32_t, int32_t>> seen;
    for (const auto& entry : font.kerningIndex) {
        const KerningEntry& kerning = *entry.second;
        if (!seen.insert({kerning.first, kerning.second}).second) continue;
        if (!TextCanHold(kerning.first) || !TextCanHold(kerning.second)) continue;
        const CharEntry* first = font.glyphLookup.Find(kerning.first);
        const CharEntry* second = font.glyphLookup.Find(kerning.second);
        // The amount of the first pair listed, which is the one the plug-in applies.
        const int32_t amount = font.kerningLookup.Amount(kerning.first, kerning.second);
        if (first == nullptr || second == nullptr || amount == 0) continue;
        // Counted before the width tests below, so the title's total includes pairs that are too
        // wide or do not fit.
        ++plan.pairsInFont;
        // One slot serves both rows, so its left edge is measured with the second glyph at the
        // nearer of its two pens and its right edge with it at the further one. With xadvance 10,
        // an amount of -3 gives 7 and 10, an amount of 3 gives 10 and 13.
        const int64_t secondPen = int64_t{first->xadvance} + std::min(amount, 0);
        const int64_t furthestPen = int64_t{first->xadvance} + std::max(amount, 0);
        const int64_t start =
            std::min({int64_t{0}, int64_t{first->xoffset}, secondPen + second->xoffset});
        const int64_t end = std::max({int64_t{first->xoffset} + first->width,
                                      furthestPen + second->xoffset + second->width,
                                      furthestPen + second->xadvance});
        // start is never above zero, since the first pen is among its candidates. Bounding it as
        // well as the extent keeps the narrowing to int32_t exact.
        if (end - start > kWidestPair || start < -kWidestPair) continue;
        candidates.push_back({first, second, amount, static_cast<int32_t>(start),
                              static_cast<int32_t>(end - start + gap)});
    }
    // Equal amounts keep the index's order. Widening before abs matters for the lowest int32_t,
    // whose magnitude does not fit in 32 bits.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const KernedPair& a, const KernedPair& b) {
                         return std::abs(int64_t{a.amount}) > std::abs(int64_t{b.amount});
                     });
    int64_t used = plan.nameWidth;
    for (const KernedPair& pair : candidates) {
        // Stops at the first pair that does not fit instead of trying narrower ones, so no
        // candidate left out has a larger amount than a shown one. With nameWidth 60, scale 2 and
        // slots 29 wide, a width of 600 takes nine pairs (582).
        if (plan.pairs.size() == kMostPairs || used + int64_t{pair.width} * scale > width) break;
        used += int64_t{pair.width} * scale;
        plan.pairs.push_back(pair);
    }
    return plan;
}

int KerningHeight(const KerningPlan& plan, const Labels& labels) {
    if (plan.pairs.empty()) return labels.LineHeight();
    // Title, two rows and the line of amounts, with 2 pixels after the first three; this must
    // agree with the offsets in DrawKerning.
    return 2 * labels.LineHeight() + 2 * plan.rowHeight + 6;
}

void DrawKerning(host::Bitmap& sheet, int x, int y, const KerningPlan& plan,
                 IAGSFontRenderer& renderer, int fontNumber, const Labels& labels) {
    using namespace sheet_colour;
    std::string title;
    if (plan.pairsInFont == 0) {
        title = "Kerning: none (no pair with an amount between two glyphs of the font)";
    } else {
        title = "Kerning: " +
                (plan.pairs.size() == plan.pairsInFont
                     ? std::string(plan.pairsInFont == 1 ? "the pair" : "all pairs")
                     : std::to_string(plan.pairs.size()) + " of " +
                           std::to_string(plan.pairsInFont) + " pairs, largest amounts first") +
                "; as a text draws them, then not kerned, then the amount";
    }
    labels.Draw(sheet, x, y, title, kLabel);
    if (plan.pairs.empty()) return;

    int32_t stripWidth = 0;
    for (const KernedPair& pair : plan.pairs) stripWidth += pair.width;
    host::Bitmap kerned(stripWidth, plan.lineHeight, 32);
    host::Bitmap apart(stripWidth, plan.lineHeight, 32);
    kerned.Fill(SheetPixel(kGlyphArea));
    apart.Fill(SheetPixel(kGlyphArea));
    int pen = 0;
    for (const KernedPair& pair : plan.pairs) {
        // start is zero or negative, so subtracting it moves the pen right, into the slot: a slot
        // at 29 with start -2 puts the pen at 31.
        const int firstPen = pen - pair.start;
        const std::string first = GlyphText(pair.first->id);
        const std::string second = GlyphText(pair.second->id);
        // Both characters go in one text so that the plug-in kerns them; the other strip gets two
        // separate texts, the second placed by xadvance alone.
        renderer.RenderText((first + second).c_str(), fontNumber, kerned.handle(), firstPen, 0,
                            static_cast<int>(kInk));
        renderer.RenderText(first.c_str(), fontNumber, apart.handle(), firstPen, 0,
                            static_cast<int>(kInk));
        renderer.RenderText(second.c_str(), fontNumber, apart.handle(),
                            firstPen + pair.first->xadvance, 0, static_cast<int>(kInk));
        pen += pair.width;
    }
    const int top = y + labels.LineHeight() + 2;
    const int nameOffset = (plan.rowHeight - labels.LineHeight()) / 2;
    labels.Draw(sheet, x, top + nameOffset, kKerned, kLabel);
    labels.Draw(sheet, x, top + plan.rowHeight + 2 + nameOffset, kNotKerned, kLabel);
    CopyScaled(sheet, x + plan.nameWidth, top, kerned, plan.scale);
    CopyScaled(sheet, x + plan.nameWidth, top + plan.rowHeight + 2, apart, plan.scale);
    int slot = x + plan.nameWidth;
    for (const KernedPair& pair : plan.pairs) {
        labels.Draw(sheet, slot, top + 2 * plan.rowHeight + 4, std::to_string(pair.amount), kLabel);
        slot += pair.width * plan.scale;
    }
}
