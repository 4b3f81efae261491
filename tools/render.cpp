// letterwick render: draws a text through the built plug-in, loaded by the stand-in engine
// exactly as the engine loads it, and writes what it drew as a PNG.
#include <utf8.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "font/loaded_font.h"
#include "host/bitmap.h"
#include "tools/bitmap_png.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/host_pixels.h"
#include "tools/plugin_session.h"
#include "tools/tool_error.h"

namespace {

// This is a printf format: its one %s takes kGameFoldersHelp, and a literal percent sign added
// here would have to be doubled.
const char kRenderHelp[] =
    "usage: letterwick render FONT.fnt TEXT -o OUT.png [options]\n"
    "\n"
    "Loads the plug-in into a stand-in engine as the AGS engine does, calls SetBMFont with\n"
    "FONT, asks the plug-in's renderer for the text's width and height, lets it draw TEXT\n"
    "into a bitmap of that size and writes the bitmap as an RGB PNG. Lines break at a\n"
    "newline or at the two characters \\n, and lie lineHeight apart. The plug-in's console\n"
    "lines (\"Loading ...\") go to stderr. A TEXT that begins with - goes last, after --.\n"
    "\n"
    "  -o, --output OUT.png   the picture to write\n"
    "  --depth 8|15|16|24|32  the bitmap's colour depth (default 32); at 15 and 16 colours are\n"
    "                         rounded to RGB555 and RGB565, at 8 to a 3-3-2 palette (index bits\n"
    "                         RRRGGGBB) whose index for --colour is the colour the plug-in gets\n"
    "  --colour RRGGBB        text colour (default 000000)\n"
    "  --background RRGGBB    background colour (default FFFFFF)\n"
    "  --margin N             N background pixels around the measured text (default 0), to\n"
    "                         show glyph pixels that reach outside the plug-in's measure\n"
    "  --scale N              enlarge the picture N times, nearest neighbour (default 1)\n"
    "  --debugger             run as under the editor's debugger: the plug-in then reads the\n"
    "                         font from Compiled/FONT\n"
    "%s"
    "  --plugin PATH          the plug-in library to load (default: the one built with this\n"
    "                         command)\n";

// The font slot used for loading, measuring and drawing alike; the calls must agree on it to mean
// the same font.
constexpr int kFontNumber = 0;

// Lines break at a newline and at the two characters backslash and n.
std::vector<std::string> SplitLines(const std::string& text) {
    // Starting with one empty line means an empty text still gives one line, and a newline at the
    // end gives an empty last line.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lines.emplace_back();
        } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            // The text a\nb, typed as four characters, becomes "a" and "b"; the extra step passes
            // over the n. A backslash before another character, or at the very end, stays in the
            // line.
            lines.emplace_back();
            ++i;
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// ParseInteger deals with the number and its range; the list here then leaves just the five
// depths, so 12 is in range but still refused.
int ParseDepth(const std::string& text) {
    const int32_t depth = ParseInteger(text, 0, 64, "--depth");
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) {
        throw ToolError("--depth must be 8, 15, 16, 24 or 32, not " + text);
    }
    return depth;
}

// Code points of the text that the font has no glyph for, to say why they do not show.
void NoteMissingGlyphs(const std::string& descriptorPath, const std::vector<std::string>& lines) {
    // Loads the descriptor a second time, apart from the plug-in, only to look up its glyphs. When
    // that gives no descriptor the note is left out and the rendering goes on.
    LoadedFont font;
    font.Load(descriptorPath.c_str());
    if (!font.descriptor) return;
    std::vector<uint32_t> missing;
    for (const std::string& line : lines) {
        // The unchecked decoder below needs valid UTF-8 and could run past the end of a broken
        // line, so such a line is passed over whole.
        if (!utf8::is_valid(line.begin(), line.end())) continue;
        for (auto cursor = line.begin(); cursor != line.end();) {
            const uint32_t codePoint = utf8::unchecked::next(cursor);
            if (font.glyphIndex.count(static_cast<int32_t>(codePoint)) == 0) {
                // Characters are added in text order and repeats are kept, so one missing letter
                // used twice fills two places.
                missing.push_back(codePoint);
            }
        }
    }
    if (missing.empty()) return;
    std::string list;
    // Names at most eight; a ninth shows only as the closing dots.
    for (size_t i = 0; i < missing.size() && i < 8; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", missing[i]);
        if (i > 0) list += ", ";
        // Control characters (below U+0020, and U+007F to U+009F) are given by number alone, so
        // that they do not act on the terminal. U+00E9 is listed as the letter in quotes followed
        // by (U+00E9), U+0009 as plain U+0009.
        if (missing[i] >= 0x20 && missing[i] != 0x7F && (missing[i] < 0x80 || missing[i] >= 0xA0)) {
            list += "'";
            utf8::append(static_cast<char32_t>(missing[i]), std::back_inserter(list));
            list += "' (" + std::string(name) + ")";
        } else {
            list += name;
        }
    }
    if (missing.size() > 8) list += ", ...";
    std::fprintf(stderr,
                 "letterwick render: the font has no glyph for %s; the plug-in passes over %s\n",
                 list.c_str(), missing.size() == 1 ? "it" : "them");
}

}  // namespace

int RunRender(int argc, char** argv) {
    const CommandLine line(argc, argv,
                           {"-o", "--output", "--depth", "--colour", "--color", "--background",
                            "--margin", "--scale", "--plugin", "--data", "--install"},
                           {"--debugger", "--help", "-h"});
    // Help is answered before the arguments are counted, so it works without a font or a text.
    if (line.Has("--help") || line.Has("-h")) {
        std::printf(kRenderHelp, kGameFoldersHelp);
        return kExitOk;
    }
    if (line.Positional().size() != 2) {
        throw ToolError("render takes a font file and a text (see --help)");
    }
    const std::string fontPath = line.Positional()[0];
    const std::string text = line.Positional()[1];
    // When both spellings are given, -o wins.
    const std::string output = line.Has("-o") ? line.Value("-o") : line.Value("--output");
    if (output.empty()) throw ToolError("render needs -o OUT.png");
    const int depth = ParseDepth(line.Value("--depth", "32"));
    // --color wins over --colour when both are given; a bad value is reported under --colour
    // either way.
    const uint32_t colour = ParseColour(
        line.Has("--color") ? line.Value("--color") : line.Value("--colour", "000000"), "--colour");
    const uint32_t background = ParseColour(line.Value("--background", "FFFFFF"), "--background");
    const int scale = ParseInteger(line.Value("--scale", "1"), 1, 64, "--scale");
    const int margin = ParseInteger(line.Value("--margin", "0"), 0, 1024, "--margin");
    const bool debugger = line.Has("--debugger");
    const std::string pluginPath = PluginPathOption(line);

    const GameFolders folders = GameFoldersOption(line);

    // Without game folders the plug-in can only read local files: say plainly which is missing.
    const std::string basePath = debugger ? "Compiled/" : "";
    // Takes the failure of the file test in place of an exception; the file then counts as
    // missing.
    std::error_code error;
    if (folders.data.empty() && folders.install.empty() &&
        !std::filesystem::is_regular_file(basePath + fontPath, error)) {
        throw ToolError("cannot open " + basePath + fontPath);
    }

    PluginSession session(pluginPath, debugger, folders);
    // The session is opened first, since it supplies the renderer that measures and draws below.
    IAGSFontRenderer* renderer = &session.LoadFont(fontPath, kFontNumber, basePath + fontPath);

    const std::vector<std::string> lines = SplitLines(text);
    // Only a warning: the lines without a fault are still measured and drawn.
    if (!utf8::is_valid(text.begin(), text.end())) {
        std::fprintf(stderr,
                     "letterwick render: the text is not valid UTF-8; the plug-in measures 0 "
                     "and draws nothing for a line that holds a fault\n");
    }
    NoteMissingGlyphs(session.DescriptorFile(basePath + fontPath), lines);

    // The height asked for the whole text is used as the height of one line and as the step from
    // line to line.
    const int lineHeight = renderer->GetTextHeight(text.c_str(), kFontNumber);
    int width = 0;
    for (const std::string& part : lines) {
        // The widest line sets the picture's width. Starting from 0 keeps a negative measure out.
        width = std::max(width, renderer->GetTextWidth(part.c_str(), kFontNumber));
    }
    // Multiplied in 64 bits, so that a great many lines cannot overflow before the limit below is
    // tested. A line height of 20 and three lines give 60; a negative line height counts as 0.
    const int64_t height = int64_t{std::max(lineHeight, 0)} * static_cast<int64_t>(lines.size());
    // The limit is on the measured text alone, before margin and scale. Once it has passed, the
    // height fits an int, and the largest margin brings a side to 16384 + 2 * 1024 = 18432 at
    // most.
    if (width > 16384 || height > 16384) {
        throw ToolError("the text measures " + std::to_string(width) + "x" +
                        std::to_string(height) + " pixels, too large for a picture");
    }
    // A PNG needs at least one pixel; an empty measure still shows as one background pixel.
    host::Bitmap bitmap(std::max(width + 2 * margin, 1),
                        std::max(static_cast<int>(height) + 2 * margin, 1), depth);
    bitmap.Fill(RawPixelFor(depth, background));
    // The fill takes a raw pixel but RenderText takes a colour number, so the two colours go
    // through different conversions.
    const int colourNumber = static_cast<int>(ColourNumberFor(depth, colour));
    for (size_t i = 0; i < lines.size(); ++i) {
        // With margin 5 and line height 20 the third line starts at 5 + 2 * 20 = 45.
        const int top = margin + lineHeight * static_cast<int>(i);
        renderer->RenderText(lines[i].c_str(), kFontNumber, bitmap.handle(), margin, top,
                             colourNumber);
    }
    // The picture is written before the session shuts down, so an error in writing leaves
    // RunRender without reaching Shutdown.
    WriteBitmapPng(bitmap, scale, output);
    session.Shutdown();
    // The size reported is that of the picture, margins and scale included. It goes to stderr, as
    // the notes above do.
    std::fprintf(stderr, "%s: %dx%d pixels at %d bits (%zu line%s, each %d high)\n", output.c_str(),
                 bitmap.width() * scale, bitmap.height() * scale, depth, lines.size(),
                 lines.size() == 1 ? "" : "s", lineHeight);
    return kExitOk;
}
