// The whole road of one font: a descriptor and a page image made from the input are loaded
// through Letterwick::LoadFont with the stand-in engine, then texts from the input are
// measured and drawn into bitmaps of every depth, at a position, size and colour from the input.
//
// Input: a 20-byte header, then the descriptor and the page as pieces with their length in
// front, then the texts, each ended by a NUL.
//   byte 0     bit 0-1  page: 0 the page bytes are a file as they stand (PNG or not),
//                       1 they are the pixels of a PNG written here, 2 and 3 no page file
//              bit 2    the game runs under the debugger: files go under Compiled/
//              bit 3    the font lies in fonts/, its page beside it
//              bit 4    a failed load under the same number follows the first load
//              bit 5    the engine starts the plug-in and the font comes through the script
//                       entry, as a game's SetBMFont call brings it
//              bit 6    the font is packed: loaded as $DATA$/..., the work folder standing for
//                       the game's package (no Compiled/ then), read through the engine's
//                       streams
//              bit 7    every stream breaks in the way byte 3 bits 2-5 choose
//   byte 1-3   width, height and channels of a written PNG (width and height: bits 0-5,
//              channels: byte 3 bits 0-1)
//   byte 1     bit 6-7  smoothing, page colours for the font number
//   byte 2     bit 7    ANSI text for the font number
//   byte 4-7   font number
//   byte 8-15  x and y
//   byte 16-17 bitmap width and height
//   byte 18-19 colour (the two low bytes; the high ones repeat them)
// The bitmap's clip rectangle is made from x and y (ChooseClip), so the layout stays as it was.
#include <utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/bitmap.h"
#include "host/engine.h"
#include "plugin/letterwick.h"

extern "C" void AGS_EngineStartup(IAGSEngine* engine);  // plugin/exports.cpp
extern "C" void AGS_EngineShutdown();
extern Letterwick* gRenderer;

namespace {

constexpr int kDepths[] = {8, 15, 16, 24, 32, 12};
constexpr uint32_t kBackground = 0x5A5A5A5Au;

struct Setup {
    int pageMode;
    bool underDebugger;
    bool inFolder;
    bool failedReload;
    bool throughScript;
    bool throughPackage;
    bool brokenStreams;
    host::StreamFault streamFault;
    bool smooth;
    bool pageColours;
    bool ansi;
    int pageWidth;
    int pageHeight;
    int pageChannels;
    int32_t fontNumber;
    int32_t x;
    int32_t y;
    int bitmapWidth;
    int bitmapHeight;
    int32_t colour;
};

Setup ReadSetup(fuzz::ByteReader* input) {
    Setup setup;
    const uint8_t flags = input->Byte();
    setup.pageMode = flags & 3;
    setup.underDebugger = (flags & 4) != 0;
    setup.inFolder = (flags & 8) != 0;
    setup.failedReload = (flags & 16) != 0;
    setup.throughScript = (flags & 32) != 0;
    setup.throughPackage = (flags & 64) != 0;
    setup.brokenStreams = (flags & 128) != 0;
    const uint8_t width = input->Byte();
    const uint8_t height = input->Byte();
    setup.pageWidth = 1 + width % 64;
    setup.pageHeight = 1 + height % 64;
    setup.smooth = (width & 64) != 0;
    setup.pageColours = (width & 128) != 0;
    setup.ansi = (height & 128) != 0;
    const uint8_t channels = input->Byte();
    setup.pageChannels = 1 + channels % 4;
    constexpr int kFaults = static_cast<int>(host::StreamFault::kTrickle) + 1;
    setup.streamFault = static_cast<host::StreamFault>((channels >> 2) % kFaults);
    setup.fontNumber = input->Int32();
    setup.x = input->Int32();
    setup.y = input->Int32();
    setup.bitmapWidth = input->Byte() % 40;
    setup.bitmapHeight = input->Byte() % 40;
    const uint32_t low = input->Byte();
    const uint32_t high = input->Byte();
    setup.colour = static_cast<int32_t>((high << 24) | (low << 16) | (high << 8) | low);
    return setup;
}

// The page's pixels: the input's bytes over and over, or a checkerboard of full and empty
// coverage when it gave none.
std::vector<uint8_t> PagePixels(const Setup& setup, const std::string& bytes) {
    std::vector<uint8_t> pixels(size_t(setup.pageWidth) * size_t(setup.pageHeight) *
                                size_t(setup.pageChannels));
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = bytes.empty() ? uint8_t((i / size_t(setup.pageChannels)) % 2 ? 255 : 0)
                                  : uint8_t(bytes[i % bytes.size()]);
    }
    return pixels;
}

// Where the font's files lie: a packed font takes no Compiled/.
std::string FontFolder(const Setup& setup) {
    const bool compiled = setup.underDebugger && !setup.throughPackage;
    return std::string(compiled ? "Compiled/" : "") + (setup.inFolder ? "fonts/" : "");
}

void WriteFont(const Setup& setup, const std::string& descriptor, const std::string& page) {
    std::error_code ignored;
    std::filesystem::remove_all("Compiled", ignored);
    std::filesystem::remove_all("fonts", ignored);
    std::filesystem::remove("road.fnt", ignored);
    std::filesystem::remove("road_0.png", ignored);

    const std::string folder = FontFolder(setup);
    fuzz::WriteBytes(folder + "road.fnt", reinterpret_cast<const uint8_t*>(descriptor.data()),
                     descriptor.size());
    const std::string pagePath = folder + "road_0.png";
    if (setup.pageMode == 0) {
        fuzz::WriteBytes(pagePath, reinterpret_cast<const uint8_t*>(page.data()), page.size());
    } else if (setup.pageMode == 1) {
        const std::vector<uint8_t> pixels = PagePixels(setup, page);
        fuzz::WritePng(pagePath, setup.pageWidth, setup.pageHeight, setup.pageChannels,
                       pixels.data());
    }
}

uint32_t LowBytes(uint32_t value, int bytes) {
    return bytes >= 4 ? value : value & ((1u << (8 * bytes)) - 1);
}

// A clip rectangle within the bitmap, as a GUI control sets one, on for half the inputs; it
// may be empty or have its right before its left.
struct ClipChoice {
    bool on;
    int left, top, right, bottom;
};

ClipChoice ChooseClip(const Setup& setup) {
    const uint32_t bits =
        static_cast<uint32_t>(setup.x) ^ (static_cast<uint32_t>(setup.y) * 2654435761u);
    const uint32_t columns = static_cast<uint32_t>(setup.bitmapWidth) + 1;
    const uint32_t rows = static_cast<uint32_t>(setup.bitmapHeight) + 1;
    return ClipChoice{(bits & 1) != 0, static_cast<int>((bits >> 1) % columns),
                      static_cast<int>((bits >> 17) % rows),
                      static_cast<int>((bits >> 9) % columns),
                      static_cast<int>((bits >> 25) % rows)};
}

// Every pixel outside the clip rectangle still holds the background.
bool NothingOutside(const host::Bitmap& bitmap, const ClipChoice& clip) {
    const uint32_t background = LowBytes(kBackground, bitmap.pixelBytes());
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const bool inside =
                x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            if (!inside && bitmap.Pixel(x, y) != background) return false;
        }
    }
    return true;
}

// Every pixel holds the background, or, where drawing is allowed, the text's colour.
bool OnlyBackgroundOr(const host::Bitmap& bitmap, bool drawingAllowed, uint32_t colour) {
    const uint32_t background = LowBytes(kBackground, bitmap.pixelBytes());
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const uint32_t pixel = bitmap.Pixel(x, y);
            if (pixel != background && !(drawingAllowed && pixel == colour)) return false;
        }
    }
    return true;
}

// The pixel a text in this colour is drawn with: at 8 bits the colour is the palette index
// itself, elsewhere the engine's raw pixel, cut to the pixel's size.
uint32_t ExpectedPixel(host::StandInEngine& engine, int depth, int32_t colour, int bytes) {
    if (depth == 8) return LowBytes(static_cast<uint32_t>(colour), 1);
    int32 red = 0, green = 0, blue = 0, alpha = 0;
    engine.GetRawColorComponents(depth, colour, &red, &green, &blue, &alpha);
    const int pixel = engine.MakeRawColorPixel(depth, red, green, blue, alpha);
    return LowBytes(static_cast<uint32_t>(pixel), bytes);
}

// Whether the plug-in must take the text: any text as ANSI, well-formed UTF-8 otherwise.
bool Readable(const Setup& setup, const char* text, int32_t fontNumber) {
    if (setup.ansi && fontNumber == setup.fontNumber) return true;
    return utf8::is_valid(text, text + std::strlen(text));
}

void DrawEverywhere(Letterwick& renderer, host::StandInEngine& engine, const Setup& setup,
                    const char* text, int32_t fontNumber) {
    const bool valid = Readable(setup, text, fontNumber);
    const bool loaded = renderer.FindFont(fontNumber) != nullptr;
    // Smoothing and page colours mix colours at 32 bits: any colour may come out there.
    const bool mixed = fontNumber == setup.fontNumber && (setup.smooth || setup.pageColours);
    const ClipChoice clip = ChooseClip(setup);
    for (int depth : kDepths) {
        host::Bitmap bitmap(setup.bitmapWidth, setup.bitmapHeight, depth);
        if (clip.on) bitmap.structure().SetClip(clip.left, clip.top, clip.right, clip.bottom);
        bitmap.Fill(kBackground);
        engine.calls.clear();
        renderer.RenderText(text, fontNumber, bitmap.handle(), setup.x, setup.y, setup.colour);
        fuzz::Check(bitmap.GuardsIntact(), "RenderText wrote outside the bitmap's rows");
        fuzz::Check(engine.unreleasedSurfaces() == 0 && engine.strayReleases == 0,
                    "a surface not released exactly once");
        fuzz::Check(engine.calls.size() == (valid ? 5u : 0u), "host calls for the text's kind");
        fuzz::Check(!clip.on || NothingOutside(bitmap, clip), "drew outside the clip rectangle");
        const bool drawingAllowed = valid && loaded && depth != 12;
        if (mixed && depth == 32 && drawingAllowed) continue;
        const uint32_t colour = ExpectedPixel(engine, depth, setup.colour, bitmap.pixelBytes());
        fuzz::Check(OnlyBackgroundOr(bitmap, drawingAllowed, colour),
                    drawingAllowed ? "drew a pixel in another colour"
                                   : "drew with an invalid text, no font or an odd depth");
    }
}

void Measure(Letterwick& renderer, const Setup& setup, const char* text, int32_t fontNumber) {
    const bool valid = Readable(setup, text, fontNumber);
    const int width = renderer.GetTextWidth(text, fontNumber);
    if (!valid || renderer.FindFont(fontNumber) == nullptr) {
        fuzz::Check(width == 0, "a width for an invalid text or a missing font");
    }
    renderer.GetTextHeight(text, fontNumber);
    // The engine asks for the width of every growing prefix while it wraps a line.
    const size_t length = std::min<size_t>(std::strlen(text), 64);
    for (size_t end = 1; end <= length; ++end) {
        const std::string prefix(text, end);
        renderer.GetTextWidth(prefix.c_str(), fontNumber);
    }
}

// Beyond its decoded pages, no descriptor may make the plug-in hold more than 16 times the
// descriptor's size while it loads; the reader's line block and the rest of a load are the
// fixed part.
constexpr int64_t kLoadFixedBytes = 256 * 1024;
constexpr int64_t kLoadFactor = 16;

struct Load {
    host::StandInEngine* engine;
    Letterwick* renderer;  // null: through the engine's script entry
    const char* file;
    int32_t fontNumber;
};

void RunLoad(void* context) {
    const Load& load = *static_cast<const Load*>(context);
    if (load.renderer != nullptr) {
        load.renderer->LoadFont(load.file, load.fontNumber);
    } else {
        load.engine->SetBMFont(load.file, load.fontNumber);
    }
}

// Whether any page entry names a file that is there, whose decoding may have taken memory of
// its own (or failed only after taking it).
bool NamesAnImage(const LoadedFont& font, const Setup& setup, const host::GameFiles& files) {
    const std::string prefix = setup.underDebugger ? "Compiled/" : "";
    const std::string folder = FontFolder(setup);
    for (int32_t i = 0; i < font.descriptor->pages; ++i) {
        const char* value = font.descriptor->pageTable[i].file;
        if (value == nullptr) continue;
        std::string name = value;
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
            name = name.substr(1, name.size() - 2);
        }
        if (setup.throughPackage) {
            // The package's lookup ignores letter case: ask it, as the plug-in's streams do.
            const size_t slash = name.find_last_of("/\\");
            const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
            for (const std::string& path : {name, last}) {
                if (!files.Resolve("$DATA$/" + folder + path).empty()) return true;
            }
            continue;
        }
        std::error_code ignored;
        for (const std::string& path : {prefix + name, folder + name, std::string(value)}) {
            if (std::filesystem::exists(path, ignored)) return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnterWorkFolder();
    fuzz::ByteReader input(data, size);
    const Setup setup = ReadSetup(&input);
    const std::string descriptor = input.SizedPiece();
    const std::string page = input.SizedPiece();
    const std::string texts = input.Rest();
    WriteFont(setup, descriptor, page);

    host::StandInEngine engine;
    engine.underDebugger = setup.underDebugger;
    Letterwick ownRenderer;
    Letterwick* renderer = &ownRenderer;
    const std::string file = std::string(setup.throughPackage ? "$DATA$/" : "") +
                             (setup.inFolder ? "fonts/road.fnt" : "road.fnt");
    if (setup.throughPackage) engine.files.dataFolder = std::filesystem::current_path();
    if (setup.brokenStreams) {
        engine.files.faults[file] = setup.streamFault;
        engine.files.faults["$DATA$/" + FontFolder(setup) + "road_0.png"] = setup.streamFault;
    }
    Load load{&engine, &ownRenderer, file.c_str(), setup.fontNumber};
    if (setup.throughScript) {
        AGS_EngineStartup(&engine);
        fuzz::Check(gRenderer != nullptr, "no renderer after start-up");
        renderer = gRenderer;
        load.renderer = nullptr;
    } else {
        ownRenderer.engine = &engine;
    }
    // The engine's record of each page it was asked for is its own memory, not the plug-in's.
    engine.recording = false;
    // Set before the load, as a game may set them; they must survive it.
    if (setup.throughScript) {
        engine.CallScript("SetBMFontSmoothing", setup.fontNumber, setup.smooth);
        engine.CallScript("SetBMFontPageColours", setup.fontNumber, setup.pageColours);
        engine.CallScript("SetBMFontAnsiText", setup.fontNumber, setup.ansi);
    } else {
        TextOptions& options = ownRenderer.OptionsToChange(setup.fontNumber);
        options.smooth = setup.smooth;
        options.pageColours = setup.pageColours;
        options.encoding = setup.ansi ? TextEncoding::Ansi : TextEncoding::Utf8;
    }
    const int64_t peak = fuzz::PeakHeapDuring(RunLoad, &load);
    engine.recording = true;
    fuzz::Check(engine.files.undisposed() == 0, "a stream kept after the load");
    for (const auto& stream : engine.files.streams) {
        fuzz::Check(stream->disposeCalls == 1 && stream->callsAfterDispose == 0,
                    "a stream not disposed of exactly once, or used afterwards");
    }
    const LoadedFont* font = renderer->FindFont(setup.fontNumber);
    if (font != nullptr && !NamesAnImage(*font, setup, engine.files)) {
        fuzz::Check(peak <= kLoadFixedBytes + kLoadFactor * static_cast<int64_t>(descriptor.size()),
                    "loading held more than 16 times the descriptor");
    }
    const bool loaded = font != nullptr;
    fuzz::Check(loaded == (engine.RendererFor(setup.fontNumber) == renderer),
                "stored and installed disagree");
    fuzz::Check(!engine.console.empty() && engine.console[0].rfind("Loading ", 0) == 0,
                "no Loading line");
    if (setup.failedReload) {
        const int height = renderer->GetTextHeight("", setup.fontNumber);
        renderer->LoadFont("missing.fnt", setup.fontNumber);
        fuzz::Check(renderer->GetTextHeight("", setup.fontNumber) == height,
                    "a failed load changed the stored font");
    }

    // Texts are the NUL-ended pieces of the rest, each in a buffer of exactly its size.
    size_t start = 0;
    for (int count = 0; start <= texts.size() && count < 8; ++count) {
        size_t end = texts.find('\0', start);
        if (end == std::string::npos) end = texts.size();
        const size_t length = end - start;
        std::unique_ptr<char[]> text(new char[length + 1]);
        std::memcpy(text.get(), texts.data() + start, length);
        text[length] = '\0';
        Measure(*renderer, setup, text.get(), setup.fontNumber);
        DrawEverywhere(*renderer, engine, setup, text.get(), setup.fontNumber);
        // A number with no font: nothing to measure, nothing drawn, still no fault.
        DrawEverywhere(*renderer, engine, setup, text.get(), setup.fontNumber ^ 1);
        start = end + 1;
    }

    renderer->FreeMemory(setup.fontNumber);
    fuzz::Check(renderer->GetTextWidth("A", setup.fontNumber) == 0, "a width after FreeMemory");
    if (setup.throughScript) AGS_EngineShutdown();
    return 0;
}
