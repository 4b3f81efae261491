// Every BMFont form read by the plug-in: the XML and binary twins of each corpus font give the
// record of its text twin, and draw the same pixels through the built library at every depth
// and with every option.
#include "support/form_twins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "descriptor/descriptor_form.h"
#include "descriptor/descriptor_reader.h"
#include "host/bitmap.h"
#include "host/engine_session.h"
#include "support/corpus.h"
#include "support/same_record.h"
#include "support/scratch.h"

namespace fs = std::filesystem;
using testing_support::BinaryTwin;
using testing_support::ScratchDir;
using testing_support::WriteFile;
using testing_support::XmlTwin;

namespace {

struct DescriptorFree {
    void operator()(FontDescriptor* d) const { free_font_descriptor(d); }
};
using Descriptor = std::unique_ptr<FontDescriptor, DescriptorFree>;

struct Memory {
    const std::string* bytes;
    size_t at;
};

size_t ReadMemory(void* context, char* buffer, size_t length, bool*) {
    Memory* memory = static_cast<Memory*>(context);
    const size_t n = std::min(length, memory->bytes->size() - memory->at);
    std::copy_n(memory->bytes->data() + memory->at, n, buffer);
    memory->at += n;
    return n;
}

// The bytes read as a source of unknown size, which the reader must take in as they come.
Descriptor ReadUnsized(const std::string& bytes, DescriptorFailure* failure = nullptr) {
    Memory memory{&bytes, 0};
    const DescriptorSource source{&memory, ReadMemory, 0};
    return Descriptor(read_font_descriptor(&source, failure));
}

// The twins of one corpus font, written beside copies of its pages.
struct Twins {
    std::string text, xml, utf16, binary;  // file names in the scratch folder
    bool binaryFits = false;
};

// Page names as the font layer takes them: a text line's value keeps its quotes, the other
// forms' names are stored quoted, and both name the same file.
void PlainPageNames(FontDescriptor& record) {
    for (int32_t i = 0; i < record.pages && record.pageTable != nullptr; ++i) {
        char* file = record.pageTable[i].file;
        if (file == nullptr) continue;
        const std::string plain = testing_support::PlainPageName(file);
        std::copy(plain.begin(), plain.end(), file);
        file[plain.size()] = '\0';
    }
}

Twins WriteTwins(const testing_support::CorpusFont& font, const FontDescriptor& record) {
    // A font of the extra corpus may have the folder name of one of the project's: each gets a
    // folder of its own.
    fs::path folder = font.name;
    for (int n = 2; fs::exists(folder); ++n) folder = font.name + "-" + std::to_string(n);
    fs::copy(font.folder, folder, fs::copy_options::recursive);
    const std::string stem = (folder / font.descriptor.filename()).string();
    Twins twins{stem, stem + ".xml.fnt", stem + ".utf16.fnt", stem + ".bin.fnt"};
    WriteFile(twins.xml, XmlTwin(record));
    WriteFile(twins.utf16, testing_support::Utf16(XmlTwin(record), font.name.size() % 2 == 0));
    twins.binaryFits = testing_support::FitsBinary(record);
    WriteFile(twins.binary, BinaryTwin(record));
    return twins;
}

TEST(FormTwins, EveryFormOfEveryCorpusFontGivesTheTextRecord) {
    ScratchDir scratch;
    for (const testing_support::CorpusFont& font : testing_support::CorpusFonts()) {
        SCOPED_TRACE(font.descriptor.string());
        const Descriptor text(load_font_descriptor(font.descriptor.c_str()));
        ASSERT_NE(text, nullptr);
        const Twins twins = WriteTwins(font, *text);
        const std::string xml = XmlTwin(*text);
        PlainPageNames(*text);
        for (const std::string* twin : {&twins.xml, &twins.utf16, &twins.binary}) {
            SCOPED_TRACE(*twin);
            if (twin == &twins.binary && !twins.binaryFits) continue;
            DescriptorFailure failure{};
            const Descriptor read(load_font_descriptor(twin->c_str(), &failure));
            ASSERT_NE(read, nullptr) << failure.reason;
            PlainPageNames(*read);
            testing_support::ExpectSameRecord(*text, *read);
        }
        // Read from a source of unknown size too, after a byte-order mark and white space.
        const Descriptor unsized(ReadUnsized("\xEF\xBB\xBF\r\n  " + xml));
        ASSERT_NE(unsized, nullptr);
        PlainPageNames(*unsized);
        testing_support::ExpectSameRecord(*text, *unsized);
        EXPECT_EQ(descriptor_form(xml.data(), xml.size()), DescriptorForm::kXml);
    }
}

// The corpus fonts all fit the binary form: otherwise its twin would show nothing above.
TEST(FormTwins, TheCorpusFitsTheBinaryForm) {
    for (const testing_support::CorpusFont& font : testing_support::CorpusFonts()) {
        if (font.folder.string().find(LETTERWICK_CORPUS_DIR) != 0) continue;
        const Descriptor text(load_font_descriptor(font.descriptor.c_str()));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(testing_support::FitsBinary(*text)) << font.name;
    }
}

// Up to 24 of the font's glyphs, as UTF-8, and the first 8 kerned pairs.
std::string SampleText(const FontDescriptor& record) {
    std::string text;
    auto add = [&text](int32_t id) {
        if (id <= 0 || id > 0x10FFFF || (id >= 0xD800 && id <= 0xDFFF)) return;
        const uint32_t c = uint32_t(id);
        if (c < 0x80) {
            text += char(c);
        } else if (c < 0x800) {
            text += char(0xC0 | c >> 6), text += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += char(0xE0 | c >> 12), text += char(0x80 | ((c >> 6) & 0x3F));
            text += char(0x80 | (c & 0x3F));
        } else {
            text += char(0xF0 | c >> 18), text += char(0x80 | ((c >> 12) & 0x3F));
            text += char(0x80 | ((c >> 6) & 0x3F)), text += char(0x80 | (c & 0x3F));
        }
    };
    for (int32_t i = 0; i < record.charsCount && i < 24; ++i) add(record.charTable[i].id);
    for (int32_t i = 0; i < record.kerningsCount && i < 8; ++i) {
        add(record.kerningTable[i].first);
        add(record.kerningTable[i].second);
    }
    return text;
}

struct Option {
    const char* name;
    const char* function;  // null: the default drawing
};

TEST(FormTwins, EveryFormDrawsThePixelsOfItsTextTwin) {
    ScratchDir scratch;
    const Option options[] = {{"plain", nullptr},
                              {"smoothing", "SetBMFontSmoothing"},
                              {"page colours", "SetBMFontPageColours"},
                              {"ANSI", "SetBMFontAnsiText"}};
    size_t compared = 0;
    for (const testing_support::CorpusFont& font : testing_support::CorpusFonts()) {
        SCOPED_TRACE(font.descriptor.string());
        const Descriptor record(load_font_descriptor(font.descriptor.c_str()));
        ASSERT_NE(record, nullptr);
        const Twins twins = WriteTwins(font, *record);
        const std::string text = SampleText(*record);
        for (const Option& option : options) {
            SCOPED_TRACE(option.name);
            std::string error;
            std::unique_ptr<host::EngineSession> session =
                host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
            ASSERT_NE(session, nullptr) << error;
            host::StandInEngine& engine = session->engine();
            std::vector<std::string> files = {twins.text, twins.xml, twins.utf16};
            if (twins.binaryFits) files.push_back(twins.binary);
            for (size_t n = 0; n < files.size(); ++n) {
                engine.SetBMFont(files[n].c_str(), int(n));
                ASSERT_NE(session->renderer(int(n)), nullptr) << files[n];
                if (option.function != nullptr) {
                    ASSERT_TRUE(engine.CallScript(option.function, intptr_t(n), 1));
                }
            }
            IAGSFontRenderer* renderer = session->renderer(0);
            const int width = std::min(renderer->GetTextWidth(text.c_str(), 0) + 16, 4096);
            const int height = std::min(renderer->GetTextHeight(text.c_str(), 0) + 16, 1024);
            for (int depth : {8, 15, 16, 24, 32}) {
                std::vector<std::unique_ptr<host::Bitmap>> drawn;
                for (size_t n = 0; n < files.size(); ++n) {
                    IAGSFontRenderer* twin = session->renderer(int(n));
                    EXPECT_EQ(twin->GetTextWidth(text.c_str(), int(n)), width - 16);
                    EXPECT_EQ(twin->GetTextHeight(text.c_str(), int(n)), height - 16);
                    drawn.push_back(std::make_unique<host::Bitmap>(width, height, depth));
                    drawn.back()->Fill(depth == 8 ? 7 : 0x204060);
                    twin->RenderText(text.c_str(), int(n), drawn.back()->handle(), 4, 3,
                                     depth == 8 ? 15 : 0xFFC080);
                }
                for (size_t n = 1; n < drawn.size(); ++n) {
                    for (int y = 0; y < height; ++y) {
                        for (int x = 0; x < width; ++x) {
                            ASSERT_EQ(drawn[n]->Pixel(x, y), drawn[0]->Pixel(x, y))
                                << files[n] << " at " << depth << " bits, (" << x << ", " << y
                                << ")";
                        }
                    }
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 0u);
}

}  // namespace

namespace {

Descriptor ReadBytes(const std::string& bytes) {
    Memory memory{&bytes, 0};
    const DescriptorSource source{&memory, ReadMemory, int64_t(bytes.size())};
    return Descriptor(read_font_descriptor(&source));
}

// Repeated ids and pairs, counts that disagree with the entries, pages past the count: each
// twin's record is its text's, so the same glyph and amount win wherever the font layer looks.
TEST(FormTwins, RepeatedEntriesAndWrongCountsGiveTheTextRecord) {
    const std::string text =
        "info face=\"x\" size=-12 padding=1,2 spacing=-2,3\n"
        "common lineHeight=20 base=16 pages=1\n"
        "page id=0 file=\"a.png\"\npage id=1 file=\"b.png\"\n"
        "chars count=5\n"
        "char id=65 x=1 width=7 xadvance=8\nchar id=66 x=9 width=5\nchar id=65 x=20 width=3\n"
        "kernings count=1\n"
        "kerning first=65 second=66 amount=-2\nkerning first=65 second=66 amount=4\n";
    const Descriptor record = ReadBytes(text);
    ASSERT_NE(record, nullptr);
    for (const std::string& twin : {XmlTwin(*record), BinaryTwin(*record)}) {
        const Descriptor read = ReadBytes(twin);
        ASSERT_NE(read, nullptr);
        PlainPageNames(*read);
        const Descriptor plain = ReadBytes(text);
        PlainPageNames(*plain);
        testing_support::ExpectSameRecord(*plain, *read);
    }
}

// Page names with their entities decoded; an attribute not given is 0; numbers convert as in
// the text form (saturating, up to the first character that is no digit).
TEST(FormTwins, XmlValuesReadAsTheTextFormReadsThem) {
    const Descriptor read = ReadBytes(
        "<font><common lineHeight=\"99999999999\" base=\" 12px\" pages=\"2\"/>"
        "<pages><page id=\"0\" file=\"a &amp; b&#x41;.png\"/><page id=\"1\" file=\"&lt;&quot;\"/>"
        "</pages><chars count=\"1\"><char id=\"65\" xoffset=\"-7.5\"/></chars></font>");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->lineHeight, INT32_MAX);
    EXPECT_EQ(read->base, 12);
    ASSERT_EQ(read->pages, 2);
    EXPECT_STREQ(read->pageTable[0].file, "\"a & bA.png\"");
    EXPECT_STREQ(read->pageTable[1].file, "\"<\"\"");
    ASSERT_EQ(read->charsCount, 1);
    const CharEntry& glyph = read->charTable[0];
    EXPECT_EQ(glyph.id, 65);
    EXPECT_EQ(glyph.xoffset, -7);
    EXPECT_EQ(glyph.x + glyph.y + glyph.width + glyph.height + glyph.xadvance + glyph.page, 0);
}

}  // namespace
