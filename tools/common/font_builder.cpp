/*
 * Collects a font descriptor piece by piece and turns it into a SourceFont whose pages, glyphs and
 * kerning pairs are consistent. The caller names an element with KindOf, opens it with Begin,
 * gives its keys to Set, and calls Finish once at the end. Begin appends a blank record and Set
 * writes into the newest one, so keys must follow the Begin of their own element. Pages are held
 * apart with their ids until Finish, which renumbers them, drops repeats and records each such
 * repair as a sentence in mended.
 */
#include "tools/common/font_builder.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "tools/common/tool_error.h"

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Comma-separated numbers into the slots from the first; pieces beyond the slots are dropped.
void SetList(const std::string& text, int32_t* slots, size_t slotCount) {
    // Slots without a piece keep their value, while an empty piece sets 0: "1,,3" over four slots
    // writes 1, 0, 3 and leaves the last alone.
    size_t start = 0;
    for (size_t slot = 0; slot < slotCount && start <= text.size(); ++slot) {
        // Without a further comma the piece runs to the end of the text; start then becomes size +
        // 1, which ends the loop.
        const size_t comma = std::min(text.find(',', start), text.size());
        slots[slot] = LenientNumber(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// The number keys of each kind, lower case, and the field each one fills.
template <typename Record>
using NumberKeys = std::map<std::string, int32_t Record::*>;

const NumberKeys<BmFont> kInfoNumbers = {
    {"size", &BmFont::size},       {"bold", &BmFont::bold},         {"italic", &BmFont::italic},
    {"unicode", &BmFont::unicode}, {"stretchh", &BmFont::stretchH}, {"smooth", &BmFont::smooth},
    {"aa", &BmFont::aa},           {"outline", &BmFont::outline},
};
const NumberKeys<BmFont> kCommonNumbers = {
    {"lineheight", &BmFont::lineHeight}, {"base", &BmFont::base},
    {"scalew", &BmFont::scaleW},         {"scaleh", &BmFont::scaleH},
    {"packed", &BmFont::packed},         {"alphachnl", &BmFont::alphaChnl},
    {"redchnl", &BmFont::redChnl},       {"greenchnl", &BmFont::greenChnl},
    {"bluechnl", &BmFont::blueChnl},
};
const NumberKeys<CharEntry> kCharNumbers = {
    {"id", &CharEntry::id},
    {"x", &CharEntry::x},
    {"y", &CharEntry::y},
    {"width", &CharEntry::width},
    {"height", &CharEntry::height},
    {"xoffset", &CharEntry::xoffset},
    {"yoffset", &CharEntry::yoffset},
    {"xadvance", &CharEntry::xadvance},
    {"page", &CharEntry::page},
    {"chnl", &CharEntry::chnl},
};

template <typename Record>
void SetNumber(const NumberKeys<Record>& keys, const std::string& key, int32_t number,
               Record* record) {
    // Unknown keys are ignored, so an unfamiliar attribute does not stop the reading.
    const auto found = keys.find(key);
    if (found != keys.end()) record->*found->second = number;
}

std::string Plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Reads as far as the text makes sense and never fails: leading spaces and one sign are skipped,
// digits are taken up to the first other character, and the result is held within 32 bits. "-12px"
// gives -12 and "abc" gives 0.
int32_t LenientNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Once past INT32_MAX, further digits are read but no longer added, so the 64-bit value
        // cannot overflow however long the text is. "99999999999" stops growing at 9999999999 and
        // is returned as 2147483647.
        if (magnitude <= INT32_MAX) magnitude = magnitude * 10 + (text[i] - '0');
    }
    // The negative limit is one larger than the positive: "-2147483648" is still exact, and only
    // magnitudes above 2147483648 are cut.
    if (negative) return magnitude > -int64_t{INT32_MIN} ? INT32_MIN : int32_t(-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : int32_t(magnitude);
}

// Names are matched without regard to case; an unknown one gives kNone, under which Set takes
// nothing but the distance-field keys.
FontBuilder::Kind FontBuilder::KindOf(const std::string& name) {
    static const std::map<std::string, Kind> kinds = {
        {"info", Kind::kInfo},       {"common", Kind::kCommon},       {"page", Kind::kPage},
        {"chars", Kind::kChars},     {"char", Kind::kChar},           {"kernings", Kind::kKernings},
        {"kerning", Kind::kKerning}, {"distancefield", Kind::kField},
    };
    const auto found = kinds.find(Lower(name));
    return found == kinds.end() ? Kind::kNone : found->second;
}

// The line must be stored before anything else happens, because MarkDistanceField reads it.
void FontBuilder::Begin(Kind kind, int line) {
    kind_ = kind;
    line_ = line;
    if (kind == Kind::kCommon) sawCommon_ = true;
    if (kind == Kind::kField) MarkDistanceField();
    // A page starts with its position as its id, so one that gives no id is still found by the
    // glyphs that count pages from 0.
    if (kind == Kind::kPage) pages_.emplace_back(static_cast<int32_t>(pages_.size()), "");
    if (kind == Kind::kChar) source_.font.chars.push_back(CharEntry{});
    if (kind == Kind::kKerning) source_.font.kernings.push_back(KerningEntry{});
}

// Distance-field keys are handled first and return; the rest are taken only by the kind of element
// now open. Keys match in any case, but face, charset and file keep their value as written.
void FontBuilder::Set(const std::string& keyText, const std::string& value) {
    const std::string key = Lower(keyText);
    BmFont& font = source_.font;
    // Parsed for every key, text ones included, where the number simply goes unused.
    const int32_t number = LenientNumber(value);
    DistanceFieldKeys& field = source_.distanceField;
    // Distance-field keys are taken on any element: writers put them on info, common or a
    // line of their own.
    if (key == "fieldtype") {
        MarkDistanceField();
        field.fieldType = Lower(value);
        return;
    }
    if (key == "distancerange") {
        MarkDistanceField();
        field.distanceRange = number;
        return;
    }
    if (key == "distancefield") {
        // A value of 0 or "false" does not mark the font, nor does it take back a mark set
        // earlier.
        if (number != 0 || Lower(value) == "true") MarkDistanceField();
        return;
    }
    switch (kind_) {
        case Kind::kInfo: {
            if (key == "face") font.face = value;
            if (key == "charset") font.charset = value;
            if (key == "padding") SetList(value, font.padding, 4);
            if (key == "spacing") SetList(value, font.spacing, 2);
            SetNumber(kInfoNumbers, key, number, &font);
            break;
        }
        case Kind::kCommon:
            SetNumber(kCommonNumbers, key, number, &font);
            break;
        case Kind::kPage:
            if (key == "id") pages_.back().first = number;
            if (key == "file") pages_.back().second = value;
            break;
        case Kind::kChar:
            SetNumber(kCharNumbers, key, number, &font.chars.back());
            break;
        case Kind::kKerning: {
            KerningEntry& pair = font.kernings.back();
            if (key == "first") pair.first = number;
            if (key == "second") pair.second = number;
            if (key == "amount") pair.amount = number;
            break;
        }
        default:
            break;  // counts are not needed: the entries themselves are counted
    }
}

void FontBuilder::MarkDistanceField() {
    DistanceFieldKeys& field = source_.distanceField;
    // The first line that speaks of a distance field is the one kept; later marks leave it alone.
    if (!field.present) field.line = line_;
    field.present = true;
}

// The steps depend on their order: page ids must be settled before glyphs can be moved to page
// positions. The result is moved out at the end, so the builder is not to be used again without a
// fresh one.
SourceFont FontBuilder::Finish(FontForm form, const std::string& name) {
    if (!sawCommon_) {
        throw ToolError(name + " has no common " + (form == FontForm::kBinary ? "block" : "line") +
                        ": it is no BMFont descriptor");
    }
    source_.form = form;
    BmFont& font = source_.font;
    std::vector<std::string>& mended = source_.mended;

    // Pages by id; the last of equal ids wins. Glyphs name pages by id, the plug-in by
    // position.
    std::map<int32_t, std::string> byId;
    bool misplaced = false;  // a page whose id is not its position, where the plug-in looks
    for (size_t i = 0; i < pages_.size(); ++i) {
        byId[pages_[i].first] = pages_[i].second;
        misplaced = misplaced || pages_[i].first != static_cast<int32_t>(i);
    }
    if (byId.size() != pages_.size()) {
        mended.push_back("pages given twice: the last one of each id kept");
    }
    std::map<int32_t, int32_t> positionOf;
    font.pageFiles.clear();
    // The map runs in rising id order, which fixes the new positions: pages with ids 5 and 2
    // become 1 and 0, and a glyph with page 5 gets page 1.
    for (const auto& page : byId) {
        positionOf[page.first] = static_cast<int32_t>(font.pageFiles.size());
        font.pageFiles.push_back(page.second);
    }
    if (misplaced) {
        mended.push_back(
            "pages renumbered in id order, 0, 1, ..., glyphs with them: the "
            "plug-in takes pages by their position");
    }
    size_t lost = 0;
    for (CharEntry& glyph : font.chars) {
        const auto found = positionOf.find(glyph.page);
        if (found == positionOf.end()) {
            // Adds 1 only for a glyph with a drawable rectangle. An empty one, such as a space,
            // also gets page -1, but loses nothing worth reporting.
            lost += glyph.width > 0 && glyph.height > 0;
            glyph.page = -1;
        } else {
            glyph.page = found->second;
        }
    }
    if (lost > 0) {
        mended.push_back(Plural(lost, "glyph", "glyphs") +
                         " on a page the font does not have: drawn as nothing, page=-1");
    }

    // One glyph per id: the last one, as the plug-in takes it.
    std::map<int32_t, size_t> lastOf;
    // Later entries overwrite earlier ones, leaving the index of the last glyph of each id.
    for (size_t i = 0; i < font.chars.size(); ++i) lastOf[font.chars[i].id] = i;
    if (lastOf.size() != font.chars.size()) {
        std::vector<CharEntry> kept;
        for (size_t i = 0; i < font.chars.size(); ++i) {
            // Survivors keep their order in the file: ids 65, 66, 65 become 66, 65, the second 65
            // being the one retained.
            if (lastOf[font.chars[i].id] == i) kept.push_back(font.chars[i]);
        }
        mended.push_back(Plural(font.chars.size() - kept.size(), "glyph", "glyphs") +
                         " given again dropped: the last of each id kept, as the plug-in does");
        font.chars.swap(kept);
    }

    // One amount per pair: the first one, as the plug-in takes it. A pair with first 0 would
    // apply at the start of every text, since the plug-in starts a text after character 0.
    std::set<std::pair<int32_t, int32_t>> seen;
    std::vector<KerningEntry> kept;
    size_t repeated = 0, firstZero = 0;
    for (const KerningEntry& pair : font.kernings) {
        // Tested before the repeats, so a pair with first 0 given twice counts as two of this kind
        // and not as a repetition.
        if (pair.first == 0) {
            ++firstZero;
        } else if (!seen.insert({pair.first, pair.second}).second) {
            ++repeated;
        } else {
            kept.push_back(pair);
        }
    }
    if (repeated > 0) {
        mended.push_back(Plural(repeated, "kerning pair", "kerning pairs") +
                         " given again dropped: the first of each kept, as the plug-in does");
    }
    if (firstZero > 0) {
        mended.push_back(Plural(firstZero, "kerning pair", "kerning pairs") +
                         " with first 0 dropped: the plug-in would apply them at the start of "
                         "every text");
    }
    font.kernings.swap(kept);
    return std::move(source_);
}
