// Reading a BMFont in any of its three forms (text, XML, binary) into a BmFont, leniently.
// Every failure is a ToolError with one line for the user; a font that reads is mended into
// the shape the writer needs: pages in id order, glyph pages as positions, one glyph per id and
// one kerning amount per pair, as the plug-in would choose them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "descriptor/descriptor_reader.h"
#include "tools/common/bmfont.h"

enum class FontForm { kText, kXml, kBinary };

// The keys msdf-bmfont and others write for a distance-field font.
struct DistanceFieldKeys {
    bool present = false;       // some key said the font is a distance field
    std::string fieldType;      // "sdf", "psdf", "msdf", "mtsdf", ... lower case; may be empty
    int32_t distanceRange = 0;  // in page pixels; 0 when not given
    int line = 0;  // the text form's first line that said so, counted in LFs; 0 in other forms
};

struct SourceFont {
    BmFont font;
    FontForm form = FontForm::kText;
    DistanceFieldKeys distanceField;
    std::vector<std::string> mended;  // one sentence for each thing that reading set right
};

// A descriptor's form, told by its first bytes as the plug-in tells it (descriptor_form.h).
FontForm FormOf(const std::string& bytes);

// The whole descriptor file at path; throws ToolError when it is a folder or cannot be opened
// or read.
std::string ReadDescriptorFile(const std::string& path);

// Bytes held in memory, handed to the plug-in's reader as a source it reads as it reads a file.
class DescriptorBytes {
  public:
    explicit DescriptorBytes(const std::string& bytes) : bytes_(bytes) {}
    DescriptorSource Source() {
        return DescriptorSource{this, Read, static_cast<int64_t>(bytes_.size())};
    }

  private:
    static size_t Read(void* context, char* buffer, size_t length, bool* failed);

    const std::string& bytes_;  // the caller's; outlives the reading
    size_t at_ = 0;
};

// Reads the file in the form FormOf tells.
SourceFont ReadSourceFont(const std::string& path);

// The same from the file's bytes, in the form FormOf tells.
SourceFont ReadSourceBytes(const std::string& bytes, const std::string& name);

// The forms, from the file's bytes. `name` names the file in messages. The text form is read
// leniently here (see text_form_reader.cpp); the XML and binary forms by the plug-in's own
// reader, whose record is taken as it is, with the face, charset and distance-field keys it
// tells of besides.
SourceFont ReadTextForm(const std::string& bytes, const std::string& name);
SourceFont ReadRecordForm(const std::string& bytes, const std::string& name, FontForm form);

const char* FormName(FontForm form);
