#include "tools/specimen/specimen_grid.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/specimen/glyph_text.h"

namespace {

// Sheet pixels around each glyph area: room for the pen origin's cross and the frame around a
// rectangle at the area's edge.
constexpr int kAreaMargin = 3;
constexpr int kCrossArm = 3;
constexpr int kCellGap = 8;
// The glyph area's bound, in font pixels from the pen origin, and in sheet pixels: larger than
// any glyph of a font meant for a game's text, small enough that a few thousand cells stay a
// picture one can open.
constexpr int32_t kReach = 384;
constexpr int kMaxAreaPixels = 1024;

std::string IdLabel(int32_t id) { return std::to_string(id); }

std::string CharacterLabel(int32_t id) {
    if (id > 0x20 && id < 0x7F) return std::string("'") + static_cast<char>(id) + "'";
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(id));
    return name;
}

int32_t Clamp(int64_t value, int32_t low, int32_t high) {
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(value, low), high));
}

// A font-pixel offset from an origin in sheet pixels, kept well inside int for the marks.
int At(int origin, int32_t value, int scale) {
    return Clamp(int64_t{origin} + int64_t{value} * scale, -(1 << 20), 1 << 20);
}

}  // namespace

GridPlan PlanGrid(const LoadedFont& font, int scale, const Labels& labels, int maxWidth) {
    GridPlan plan;
    plan.scale = scale;
    const FontDescriptor& descriptor = *font.descriptor;
    int64_t left = 0, top = 0, right = 1, bottom = std::max(descriptor.lineHeight, 1);
    int labelWidth = 0;
    for (const auto& entry : font.glyphIndex) {
        if (!TextCanHold(entry.first)) {
            ++plan.unreachable;
            continue;
        }
        const CharEntry& glyph = *entry.second;
        plan.glyphs.push_back(&glyph);
        right = std::max<int64_t>(right, glyph.xadvance);
        // An empty rectangle draws nothing wherever its offsets put it (fonts give spaces odd
        // ones), so only glyphs with pixels widen the area.
        if (glyph.width > 0 && glyph.height > 0) {
            left = std::min<int64_t>(left, glyph.xoffset);
            top = std::min<int64_t>(top, glyph.yoffset);
            right = std::max(right, int64_t{glyph.xoffset} + glyph.width);
            bottom = std::max(bottom, int64_t{glyph.yoffset} + glyph.height);
        }
        labelWidth = std::max(
            {labelWidth, labels.Width(IdLabel(glyph.id)), labels.Width(CharacterLabel(glyph.id))});
    }
    bottom = std::max<int64_t>(bottom, descriptor.base);
    const int32_t reachPixels = (kMaxAreaPixels - 2 * kAreaMargin) / scale;
    plan.left = Clamp(left, -kReach, 0);
    plan.top = Clamp(top, -kReach, 0);
    plan.right = Clamp(right, 1, std::min(kReach, plan.left + reachPixels));
    plan.bottom = Clamp(bottom, 1, std::min(kReach, plan.top + reachPixels));
    plan.cut = plan.left != left || plan.top != top || plan.right != right || plan.bottom != bottom;
    plan.areaWidth = (plan.right - plan.left) * scale + 2 * kAreaMargin;
    plan.areaHeight = (plan.bottom - plan.top) * scale + 2 * kAreaMargin;
    plan.cellWidth = std::max(plan.areaWidth, labelWidth) + kCellGap;
    plan.cellHeight = plan.areaHeight + 2 * labels.LineHeight() + kCellGap;
    plan.columns = std::max(1, maxWidth / plan.cellWidth);
    if (!plan.glyphs.empty()) {
        plan.columns = std::min(plan.columns, static_cast<int>(plan.glyphs.size()));
    }
    return plan;
}

void LimitGridHeight(GridPlan& plan, int maxHeight) {
    const size_t rows = static_cast<size_t>(std::max(1, maxHeight / plan.cellHeight));
    const size_t kept = rows * static_cast<size_t>(plan.columns);
    if (plan.glyphs.size() <= kept) return;
    plan.glyphsLeftOut = plan.glyphs.size() - kept;
    plan.firstIdLeftOut = plan.glyphs[kept]->id;
    plan.lastIdLeftOut = plan.glyphs.back()->id;
    plan.glyphs.resize(kept);
}

void DrawGrid(host::Bitmap& sheet, int x, int y, const GridPlan& plan, const LoadedFont& font,
              IAGSFontRenderer& renderer, int fontNumber, const Labels& labels) {
    using namespace sheet_colour;
    const FontDescriptor& descriptor = *font.descriptor;
    const int scale = plan.scale;
    // The plug-in draws into a bitmap of the glyph area in font pixels, which is then enlarged
    // into the marked area: the marks stay one sheet pixel thin at any scale.
    host::Bitmap drawn(plan.right - plan.left, plan.bottom - plan.top, 32);
    host::Bitmap area(plan.areaWidth, plan.areaHeight, 32);
    const int originX = kAreaMargin - plan.left * scale;
    const int originY = kAreaMargin - plan.top * scale;
    for (size_t i = 0; i < plan.glyphs.size(); ++i) {
        const CharEntry& glyph = *plan.glyphs[i];
        drawn.Fill(SheetPixel(kGlyphArea));
        renderer.RenderText(GlyphText(glyph.id).c_str(), fontNumber, drawn.handle(), -plan.left,
                            -plan.top, static_cast<int>(kInk));
        area.Fill(SheetPixel(kGlyphArea));
        CopyScaled(area, kAreaMargin, kAreaMargin, drawn, scale);

        // Lines go behind the glyph's pixels; the frame lies outside them; the cross is on top.
        FillBehind(area, 0, At(originY, descriptor.lineHeight, scale), area.width(), 1, kLineHeight,
                   kGlyphArea);
        FillBehind(area, 0, At(originY, descriptor.base, scale), area.width(), 1, kBaseline,
                   kGlyphArea);
        FillBehind(area, At(originX, glyph.xadvance, scale), 0, 1, area.height(), kXAdvance,
                   kGlyphArea);
        if (glyph.width > 0 && glyph.height > 0) {
            FrameAround(area, At(originX, glyph.xoffset, scale), At(originY, glyph.yoffset, scale),
                        At(0, std::min(glyph.width, kReach * 2), scale),
                        At(0, std::min(glyph.height, kReach * 2), scale), kRectangle);
        }
        FillRect(area, originX - kCrossArm, originY, 2 * kCrossArm + 1, 1, kPenOrigin);
        FillRect(area, originX, originY - kCrossArm, 1, 2 * kCrossArm + 1, kPenOrigin);

        const int cellX =
            x + static_cast<int>(i % static_cast<size_t>(plan.columns)) * plan.cellWidth;
        const int cellY =
            y + static_cast<int>(i / static_cast<size_t>(plan.columns)) * plan.cellHeight;
        CopyScaled(sheet, cellX, cellY, area, 1);
        labels.Draw(sheet, cellX, cellY + plan.areaHeight, IdLabel(glyph.id), kLabel);
        labels.Draw(sheet, cellX, cellY + plan.areaHeight + labels.LineHeight(),
                    CharacterLabel(glyph.id), kLabel);
    }
}

int LegendHeight(const Labels& labels) { return std::max(labels.LineHeight(), 2 * kCrossArm + 1); }

void DrawLegend(host::Bitmap& sheet, int x, int y, const LoadedFont& font, const Labels& labels) {
    using namespace sheet_colour;
    const FontDescriptor& descriptor = *font.descriptor;
    const int middle = y + LegendHeight(labels) / 2;
    const int swatch = 14;
    int pen = x;
    auto name = [&](const std::string& text) {
        labels.Draw(sheet, pen, y, text, kLabel);
        pen += labels.Width(text) + 2 * swatch;
    };
    FrameAround(sheet, pen + 1, middle - 4, swatch - 2, 8, kRectangle);
    pen += swatch + 4;
    name("glyph rectangle");
    FillRect(sheet, pen, middle, 2 * kCrossArm + 1, 1, kPenOrigin);
    FillRect(sheet, pen + kCrossArm, middle - kCrossArm, 1, 2 * kCrossArm + 1, kPenOrigin);
    pen += 2 * kCrossArm + 5;
    name("pen origin");
    FillRect(sheet, pen, middle, swatch, 1, kBaseline);
    pen += swatch + 4;
    name("baseline (base " + std::to_string(descriptor.base) + ")");
    FillRect(sheet, pen, middle, swatch, 1, kLineHeight);
    pen += swatch + 4;
    name("lineHeight " + std::to_string(descriptor.lineHeight));
    FillRect(sheet, pen + swatch / 2, middle - kCrossArm - 1, 1, 2 * kCrossArm + 3, kXAdvance);
    pen += swatch + 4;
    name("xadvance");
}
