/*
 * Loads a font descriptor from disk or memory and turns it into a SourceFont. The form told from
 * the bytes picks the route: text goes to ReadTextForm, XML and binary to ReadRecordForm, which
 * has the plug-in's reader parse an in-memory source. An observer collects the face, charset and
 * distance-field keys during that parse. Record and extras then meet in a FontBuilder, whose
 * Finish yields the result.
 */
#include "tools/common/font_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string_view>
#include <system_error>

#include "descriptor/descriptor_form.h"
#include "descriptor/descriptor_reader.h"
#include "tools/common/file_names.h"
#include "tools/common/font_builder.h"
#include "tools/common/tool_error.h"

namespace {

// What the plug-in's reader tells of beside its record: the face and charset, and the keys of a
// distance field wherever they stand (msdf-bmfont writes a <distanceField> element).
class ExtrasWatcher final : public DescriptorObserver {
  public:
    explicit ExtrasWatcher(SourceFont& source) : source_(source) {}

    // Attribute relies on the line and kind kept here, so a piece has to be announced before its
    // attributes.
    void Piece(int lineNumber, std::string_view, DescriptorLineKind kind) override {
        line_ = lineNumber;
        kind_ = kind;
    }

    void Attribute(const ObservedAttribute& attribute) override {
        const std::string key(attribute.key), value(attribute.value);
        DistanceFieldKeys& field = source_.distanceField;
        // LenientNumber("true") is 0, so the word needs its own test. distanceField=0 marks
        // nothing, while a fieldType or distanceRange marks the font whatever its value.
        const bool marks =
            key == "fieldType" || key == "distanceRange" ||
            (key == "distanceField" && (LenientNumber(value) != 0 || value == "true"));
        // Only the first marking key sets the line; later ones can still change the type and range
        // below.
        if (marks && !field.present) {
            field.present = true;
            field.line = line_;
        }
        if (key == "fieldType") {
            field.fieldType = value;
            // The cast matters: tolower is undefined for a negative char, which a byte above 127
            // can be.
            for (char& c : field.fieldType) c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        if (key == "distanceRange") field.distanceRange = LenientNumber(value);
        // Other kinds of element may carry a key of the same name, so face and charset count only
        // inside info.
        if (kind_ == DescriptorLineKind::kInfo && key == "face") source_.font.face = value;
        if (kind_ == DescriptorLineKind::kInfo && key == "charset") source_.font.charset = value;
    }

  private:
    SourceFont& source_;
    int line_ = 0;
    DescriptorLineKind kind_ = DescriptorLineKind::kNone;
};

// Strips one enclosing pair of quotes, so "a.png" with its quotes (7 characters) yields the 5
// between them. A lone quote is kept, since the size test demands two characters, and null becomes
// an empty name.
std::string PlainName(const char* value) {
    if (value == nullptr) return "";
    const std::string name = value;
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        return name.substr(1, name.size() - 2);
    }
    return name;
}

}  // namespace

// Hands out the next bytes and advances at_, which never passes the end, so the subtraction cannot
// wrap. With 10 bytes held and at_ at 8, a request for 4 gives 2, and the next gives 0. Nothing
// rewinds at_, so each reading needs a fresh DescriptorBytes.
size_t DescriptorBytes::Read(void* context, char* buffer, size_t length, bool* /*failed*/) {
    DescriptorBytes& bytes = *static_cast<DescriptorBytes*>(context);
    const size_t n = std::min(length, bytes.bytes_.size() - bytes.at_);
    std::memcpy(buffer, bytes.bytes_.data() + bytes.at_, n);
    bytes.at_ += n;
    return n;
}

std::string ReadDescriptorFile(const std::string& path) {
    std::error_code error;
    // Asked first because some systems let a folder be opened as a stream and fail only on
    // reading. With the error code a failed query gives false instead of throwing, and the open
    // below reports the trouble.
    if (std::filesystem::is_directory(PathFromName(path), error)) {
        throw ToolError(path + " is a folder, not a font descriptor");
    }
    // Binary mode keeps CR LF pairs and every other byte as stored, which the binary form depends
    // on.
    std::ifstream in(PathFromName(path), std::ios::binary);
    if (!in) throw ToolError("cannot open " + path);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw ToolError("cannot read " + path);
    return buffer.str();
}

SourceFont ReadSourceFont(const std::string& path) {
    return ReadSourceBytes(ReadDescriptorFile(path), path);
}

FontForm FormOf(const std::string& bytes) {
    switch (descriptor_form(bytes.data(), bytes.size())) {
        case DescriptorForm::kBinary:
            return FontForm::kBinary;
        case DescriptorForm::kXml:
            return FontForm::kXml;
        case DescriptorForm::kText:
            break;
    }
    return FontForm::kText;
}

SourceFont ReadSourceBytes(const std::string& bytes, const std::string& name) {
    const FontForm form = FormOf(bytes);
    if (form == FontForm::kText) return ReadTextForm(bytes, name);
    return ReadRecordForm(bytes, name, form);
}

// Runs the plug-in's reader with the watcher attached, then moves its record into the builder
// field by field. The record is only borrowed from: everything kept is copied before it is freed
// on return.
SourceFont ReadRecordForm(const std::string& bytes, const std::string& name, FontForm form) {
    FontBuilder builder;
    SourceFont extras;
    ExtrasWatcher watcher(extras);
    DescriptorBytes source(bytes);
    const DescriptorSource reading = source.Source();
    // Zeroed so that an empty reason can be recognised below when the reader fails without giving
    // one.
    DescriptorFailure failure{};
    // The deleter frees the record on every way out, including an exception from Finish.
    std::unique_ptr<FontDescriptor, void (*)(FontDescriptor*)> record(
        read_font_descriptor_observed(&reading, &watcher, &failure),
        [](FontDescriptor* d) { free_font_descriptor(d); });
    if (!record) {
        throw ToolError(name + ": " +
                        (failure.reason[0] != '\0' ? failure.reason : "cannot be read"));
    }
    const FontDescriptor& r = *record;
    BmFont& font = builder.font();
    font.face = extras.font.face;
    font.charset = extras.font.charset;
    font.size = r.size, font.bold = r.bold, font.italic = r.italic, font.unicode = r.unicode;
    font.stretchH = r.stretchH, font.smooth = r.smooth, font.aa = r.aa, font.outline = r.outline;
    std::copy(std::begin(r.padding), std::end(r.padding), font.padding);
    std::copy(std::begin(r.spacing), std::end(r.spacing), font.spacing);
    font.lineHeight = r.lineHeight, font.base = r.base, font.scaleW = r.scaleW;
    font.scaleH = r.scaleH, font.packed = r.packed, font.alphaChnl = r.alphaChnl;
    font.redChnl = r.redChnl, font.greenChnl = r.greenChnl, font.blueChnl = r.blueChnl;
    // A page table stands as the sign that a common element was read; without it Finish throws,
    // even if glyphs were found.
    if (r.pageTable != nullptr) builder.SawCommon();
    for (int32_t i = 0; i < r.pages && r.pageTable != nullptr; ++i) {
        builder.pages().emplace_back(r.pageTable[i].id, PlainName(r.pageTable[i].file));
    }
    if (r.charTable != nullptr) font.chars.assign(r.charTable, r.charTable + r.charsCount);
    if (r.kerningTable != nullptr) {
        font.kernings.assign(r.kerningTable, r.kerningTable + r.kerningsCount);
    }
    // Must come before Finish, which works on the builder's own copy of these keys.
    builder.distanceField() = extras.distanceField;
    return builder.Finish(form, name);
}

const char* FormName(FontForm form) {
    switch (form) {
        case FontForm::kXml:
            return "XML";
        case FontForm::kBinary:
            return "binary";
        case FontForm::kText:
            break;
    }
    return "text";
}
