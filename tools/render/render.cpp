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
#include "tools/common/bitmap_png.h"
#include "tools/common/command_options.h"
#include "tools/common/commands.h"
#include "tools/common/game_folders.h"
#include "tools/common/host_pixels.h"
#include "tools/common/option_values.h"
#include "tools/common/plugin_session.h"
#include "tools/common/tool_error.h"

namespace {

// Handed to CommandOptions as the description; the options describe themselves in
// DeclareRenderOptions.
const char kRenderAbout[] =
    "Loads the plug-in into a stand-in engine as the AGS engine does, calls SetBMFont with\n"
    "FONT, asks the plug-in's renderer for the text's width and height, lets it draw TEXT\n"
    "into a bitmap of that size and writes the bitmap as an RGB PNG (RGBA with --background\n"
    "transparent). Lines break at a newline or at the two characters \\n, and lie lineHeight\n"
    "apart. The plug-in's console lines (\"Loading ...\") go to stderr. A TEXT that begins\n"
    "with - goes last, after --.\n";

// What the command line asks for, as given.
struct RenderOptions {
    std::string font;
    std::string text;
    // Has no default: left empty, it makes RunRender stop with an error.
    std::string output;
    std::string depth = "32";
    std::string colour = "000000";
    std::string background = "FFFFFF";
    std::string margin = "0";
    std::string scale = "1";
    bool smooth = false;
    bool pageColours = false;
    bool ansi = false;
    bool debugger = false;
    GameFolders folders;
    std::string plugin;
};

// Ties each option to a field of *given by its address, so the struct has to stay in place until
// Parse has filled it. The defaults named in the help texts repeat those in RenderOptions and must
// be changed together with them.
void DeclareRenderOptions(CommandOptions& options, RenderOptions* given) {
    options.Positional("FONT.fnt", &given->font, "the font's descriptor, as a game names it");
    options.Positional("TEXT", &given->text, "the text to draw, in UTF-8");
    // Both spellings write to the same field, so the rest of the command needs no choice between
    // them.
    options.Value("-o,--output", "OUT.png", &given->output, "the picture to write");
    options.Value("--depth", "8|15|16|24|32", &given->depth,
                  "the bitmap's colour depth (default 32); at 15 and 16 colours are rounded to "
                  "RGB555 and RGB565, at 8 to a 3-3-2 palette (index bits RRRGGGBB) whose index "
                  "for --colour is the colour the plug-in gets");
    options.Value("--colour,--color", "RRGGBB", &given->colour, "text colour (default 000000)");
    options.Value("--background", "RRGGBB", &given->background,
                  "background colour (default FFFFFF); `transparent` starts from the engine's "
                  "transparent colour (magenta, alpha 0 at 32 bits), and the PNG then has "
                  "alpha: magenta is transparent, and a 32-bit pixel keeps the alpha the plug-in "
                  "gave it");
    options.Switch("--smooth", &given->smooth,
                   "SetBMFontSmoothing(font, true): at 32 bits partly covered pixels blend with "
                   "the background");
    options.Switch("--page-colours,--page-colors", &given->pageColours,
                   "SetBMFontPageColours(font, true): at 32 bits the glyphs keep the page's "
                   "colours, tinted by --colour (give FFFFFF to see them as they are)");
    options.Switch("--ansi", &given->ansi,
                   "SetBMFontAnsiText(font, true): each byte is one character. A TEXT in UTF-8 "
                   "is given to the plug-in as one byte a character (U+0000 to U+00FF, as "
                   "Latin-1); any other TEXT as its bytes");
    options.Value("--margin", "N", &given->margin,
                  "N background pixels around the measured text (default 0), to show glyph "
                  "pixels that reach outside the plug-in's measure");
    options.Value("--scale", "N", &given->scale,
                  "enlarge the picture N times, nearest neighbour (default 1)");
    options.Switch("--debugger", &given->debugger,
                   "run as under the editor's debugger: the plug-in then reads the font from "
                   "Compiled/FONT");
    DeclareGameFolders(options, &given->folders);
    DeclarePluginOption(options, &given->plugin);
}

// The script settings, the loading, the measuring and the drawing all name this slot; with
// different numbers the settings would belong to another font.
constexpr int kFontNumber = 0;

// Lines break at a newline and at the two characters backslash and n.
std::vector<std::string> SplitLines(const std::string& text) {
    // There is always at least one line, even for an empty text, so the height below is counted
    // from one line up.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lines.emplace_back();
        } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            // Typed as backslash and n, the break takes two characters, and the step below skips
            // the second. A lone backslash at the end of the text is kept as a character.
            lines.emplace_back();
            ++i;
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// The range check alone would let through numbers such as 12, so the value is also held against
// the five depths.
int ParseDepth(const std::string& text) {
    const int32_t depth = ParseInteger(text, 0, 64, "--depth");
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) {
        throw ToolError("--depth must be 8, 15, 16, 24 or 32, not " + text);
    }
    return depth;
}

// With --ansi: a UTF-8 text of code points up to U+00FF as one byte each; else unchanged.
std::string AnsiBytes(const std::string& text) {
    // Bytes that are not valid UTF-8 are taken to be single-byte text already and go through
    // unchanged.
    if (!utf8::is_valid(text.begin(), text.end())) return text;
    std::string bytes;
    for (auto cursor = text.begin(); cursor != text.end();) {
        const uint32_t codePoint = utf8::unchecked::next(cursor);
        // Stops the command instead of cutting the number down to its low eight bits, which would
        // draw another character.
        if (codePoint > 0xFF) {
            throw ToolError("--ansi: the text has a character above U+00FF, which no byte holds");
        }
        // The two bytes C3 A9 decode to U+00E9 and leave as the single byte E9. Plain ASCII comes
        // out as it went in.
        bytes += static_cast<char>(codePoint);
    }
    return bytes;
}

// Code points of the text that the font has no glyph for, to say why they do not show.
void NoteMissingGlyphs(const std::string& descriptorPath, const std::vector<std::string>& lines,
                       bool ansi) {
    // A separate load just for the glyph lookup; if it yields no descriptor, the note is dropped
    // without a message and drawing is not affected.
    LoadedFont font;
    font.Load(descriptorPath.c_str());
    if (!font.descriptor) return;
    std::vector<uint32_t> missing;
    for (const std::string& line : lines) {
        // With ansi each byte is a character, so any line can be read. Otherwise a line must be
        // valid UTF-8, because the unchecked decoder does not watch for the line's end.
        if (!ansi && !utf8::is_valid(line.begin(), line.end())) continue;
        for (auto cursor = line.begin(); cursor != line.end();) {
            // Moves the cursor one byte with ansi, or one whole UTF-8 sequence without it. The
            // cast matters where char is signed: byte E9 would become FFFFFFE9 instead of E9 and
            // never match a glyph.
            const uint32_t codePoint =
                ansi ? static_cast<unsigned char>(*cursor++) : utf8::unchecked::next(cursor);
            if (font.glyphIndex.count(static_cast<int32_t>(codePoint)) == 0) {
                // Nothing removes repeats, so a missing letter that occurs three times takes three
                // of the eight places in the message.
                missing.push_back(codePoint);
            }
        }
    }
    if (missing.empty()) return;
    std::string list;
    for (size_t i = 0; i < missing.size() && i < 8; ++i) {
        // The longest name, such as U+10FFFF, takes eight characters and the closing zero.
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", missing[i]);
        if (i > 0) list += ", ";
        // Characters that print are shown in quotes with their number; control characters, U+007F
        // to U+009F among them, by number only.
        if (missing[i] >= 0x20 && missing[i] != 0x7F && (missing[i] < 0x80 || missing[i] >= 0xA0)) {
            list += "'";
            // The list is UTF-8 even with ansi, where byte E9 is shown as the character U+00E9.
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

// Checks the options before the plug-in is loaded, then measures all lines to size the bitmap,
// draws them one by one and writes the picture. Errors leave as ToolError for RunLetterwick to
// print.
int RunRender(int argc, char** argv) {
    CommandOptions options("render FONT.fnt TEXT -o OUT.png [options]", kRenderAbout,
                           "render takes a font file and a text");
    RenderOptions given;
    DeclareRenderOptions(options, &given);
    // A false answer means there is nothing left to do, and the command ends with success.
    if (!options.Parse(argc, argv)) return kExitOk;
    const std::string fontPath = given.font;
    const bool ansi = given.ansi;
    // Converted before the text is split, measured or drawn, so that all of these work on the same
    // bytes.
    const std::string text = ansi ? AnsiBytes(given.text) : given.text;
    const std::string output = given.output;
    if (output.empty()) throw ToolError("render needs -o OUT.png");
    const int depth = ParseDepth(given.depth);
    const uint32_t colour = ParseColour(given.colour, "--colour");
    // Only this exact lower-case word is accepted; any other spelling goes to ParseColour as a
    // colour.
    const bool transparent = given.background == "transparent";
    // Magenta stands in for the background at each depth; at 32 bits the fill below uses its own
    // value with alpha 0.
    const uint32_t background =
        transparent ? 0xFF00FF : ParseColour(given.background, "--background");
    const bool smooth = given.smooth;
    const bool pageColours = given.pageColours;
    const int scale = ParseInteger(given.scale, 1, 64, "--scale");
    const int margin = ParseInteger(given.margin, 0, 1024, "--margin");
    const bool debugger = given.debugger;
    const std::string pluginPath = PluginPath(given.plugin);
    const GameFolders& folders = given.folders;
    CheckGameFolders(folders);

    // Without game folders the plug-in can only read local files: say plainly which is missing.
    const std::string basePath = debugger ? "Compiled/" : "";
    std::error_code error;
    // The arguments are UTF-8, and u8path says so: on Windows a plain narrow string would be read
    // in the system's code page, and names with other letters would not be found. With a game
    // folder given the test is skipped, as the font may come from there.
    if (folders.data.empty() && folders.install.empty() &&
        !std::filesystem::is_regular_file(std::filesystem::u8path(basePath + fontPath), error)) {
        throw ToolError("cannot open " + basePath + fontPath);
    }

    PluginSession session(pluginPath, debugger, folders);
    // The three settings are made before the font is loaded, and with false as well as true, so a
    // run does not rest on the plug-in's defaults.
    session.CallScript("SetBMFontSmoothing", kFontNumber, smooth);
    session.CallScript("SetBMFontPageColours", kFontNumber, pageColours);
    session.CallScript("SetBMFontAnsiText", kFontNumber, ansi);
    IAGSFontRenderer* renderer = &session.LoadFont(fontPath, kFontNumber, basePath + fontPath);
    // Only a note; the picture is still drawn at the chosen depth.
    if ((smooth || pageColours) && depth != 32) {
        std::fprintf(stderr,
                     "letterwick render: --smooth and --page-colours change nothing below 32 "
                     "bits; the plug-in draws solid pixels there\n");
    }

    const std::vector<std::string> lines = SplitLines(text);
    // With ansi there is no such thing as a faulty sequence, so the warning is left out.
    if (!ansi && !utf8::is_valid(text.begin(), text.end())) {
        std::fprintf(stderr,
                     "letterwick render: the text is not valid UTF-8; the plug-in measures 0 "
                     "and draws nothing for a line that holds a fault\n");
    }
    NoteMissingGlyphs(session.DescriptorFile(basePath + fontPath), lines, ansi);

    // Asked once for the whole text, but used as the height of each line; the number of lines is
    // multiplied in below.
    const int lineHeight = renderer->GetTextHeight(text.c_str(), kFontNumber);
    int width = 0;
    for (const std::string& part : lines) {
        // Each line is measured by itself because the plug-in is also given the lines one at a
        // time to draw.
        width = std::max(width, renderer->GetTextWidth(part.c_str(), kFontNumber));
    }
    // The 64-bit product cannot overflow for any int line height and a text that fits in memory.
    // With line height 18 and four lines it is 72.
    const int64_t height = int64_t{std::max(lineHeight, 0)} * static_cast<int64_t>(lines.size());
    // Tested before the cast to int and before the bitmap is made. Margin and scale are not
    // counted here; their own limits are 1024 and 64.
    if (width > 16384 || height > 16384) {
        throw ToolError("the text measures " + std::to_string(width) + "x" +
                        std::to_string(height) + " pixels, too large for a picture");
    }
    // A PNG needs at least one pixel; an empty measure still shows as one background pixel.
    host::Bitmap bitmap(std::max(width + 2 * margin, 1),
                        std::max(static_cast<int>(height) + 2 * margin, 1), depth);
    // The engine's transparent colour at 32 bits has alpha 0.
    bitmap.Fill(transparent && depth == 32 ? 0x00FF00FFu : RawPixelFor(depth, background));
    // RenderText wants a colour number, not the raw pixel that Fill takes.
    const int colourNumber = static_cast<int>(ColourNumberFor(depth, colour));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Margin 10 and line height 18 put the second line at 10 + 18 = 28. The margin also leaves
        // room for glyph pixels that reach above or left of the measured box.
        const int top = margin + lineHeight * static_cast<int>(i);
        renderer->RenderText(lines[i].c_str(), kFontNumber, bitmap.handle(), margin, top,
                             colourNumber);
    }
    // Only a transparent background gives a PNG with alpha; with a plain colour the alpha the
    // plug-in left in the pixels is not written.
    if (transparent) {
        WriteBitmapPngWithAlpha(bitmap, scale, output);
    } else {
        WriteBitmapPng(bitmap, scale, output);
    }
    // Comes after the last use of the renderer and the writing of the picture.
    session.Shutdown();
    std::fprintf(stderr, "%s: %dx%d pixels at %d bits (%zu line%s, each %d high)\n", output.c_str(),
                 bitmap.width() * scale, bitmap.height() * scale, depth, lines.size(),
                 lines.size() == 1 ? "" : "s", lineHeight);
    return kExitOk;
}
