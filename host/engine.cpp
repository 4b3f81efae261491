/*
 * Answers a plug-in's engine calls from plain maps and counters that tests can read or set. Each
 * interface call is first passed to Record, then does its work, so refused calls are logged too.
 * Script functions and font renderers go into maps during registration, and CallScript and
 * RendererFor look them up later. Surface acquisitions are counted per bitmap, and a release has
 * to follow its acquisition or it is counted as stray. File opening is handed to the GameFiles
 * member.
 */
#include "host/engine.h"

#include <algorithm>
#include <utility>

#include "host/bitmap.h"

namespace host {

namespace {

intptr_t Address(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

// Negative values become 0 and values above 255 become 255, so 300 gives 255.
int32 Clamp255(int32 value) { return std::min<int32>(std::max<int32>(value, 0), 255); }

// A field of `bits` bits widened to 8 by repeating its top bits: 31 becomes 255, 0 stays 0.
int32 Widen(uint32_t field, int bits) {
    // For 5 bits the shifts are 3 and 2: field 16 gives 128 | 4 = 132, and 132 >> 3 in
    // MakeRawColorPixel is 16 again. For 6 bits they are 2 and 4. The formula needs bits to be
    // from 4 to 8, or a shift count would be negative.
    const uint32_t value = (field << (8 - bits)) | (field >> (2 * bits - 8));
    return static_cast<int32>(value & 0xFFu);
}

// Lets a caller pass null for an output it does not want.
void Store(int32* output, int32 value) {
    if (output != nullptr) *output = value;
}

}  // namespace

StandInEngine::StandInEngine() { version = kEngineVersion; }

// With recording off only the log stops; registrations, surface counts and console lines are still
// kept.
void StandInEngine::Record(const char* name, std::vector<intptr_t> args) {
    if (recording) calls.push_back(HostCall{name, std::move(args)});
}

void StandInEngine::RegisterScriptFunction(const char* name, void* address) {
    Record("RegisterScriptFunction", {Address(name), Address(address)});
    if (name == nullptr) return;
    // A later registration replaces the address while the count goes on rising, which is how a
    // test can tell a repeated registration. A null address is stored too, and CallScript then
    // answers false.
    scriptFunctions[name] = address;
    ++registrationCounts_[name];
}

unsigned char** StandInEngine::GetRawBitmapSurface(BITMAP* bmp) {
    Record("GetRawBitmapSurface", {Address(bmp)});
    Bitmap* bitmap = Bitmap::FromHandle(bmp);
    if (bitmap == nullptr) return nullptr;
    // Counted only for a handle that names a bitmap. Taking the same surface twice needs two
    // releases.
    ++acquiredSurfaces_[bmp];
    return bitmap->rows();
}

void StandInEngine::ReleaseBitmapSurface(BITMAP* bmp) {
    Record("ReleaseBitmapSurface", {Address(bmp)});
    auto entry = acquiredSurfaces_.find(bmp);
    if (entry == acquiredSurfaces_.end()) {
        ++strayReleases;
        return;
    }
    // The entry goes when its count reaches 0, so surfaceAcquired can test for mere presence and a
    // further release counts as stray.
    if (--entry->second == 0) acquiredSurfaces_.erase(entry);
}

void StandInEngine::GetBitmapDimensions(BITMAP* bmp, int32* width, int32* height, int32* coldepth) {
    Record("GetBitmapDimensions", {Address(bmp)});
    const Bitmap* bitmap = Bitmap::FromHandle(bmp);
    if (bitmap == nullptr) return;  // outputs untouched, so a plug-in must have set them
    Store(width, bitmap->width());
    Store(height, bitmap->height());
    Store(coldepth, bitmap->depth());
}

void StandInEngine::PrintDebugConsole(const char* text) {
    Record("PrintDebugConsole", {Address(text)});
    console.push_back(text != nullptr ? text : "");
}

void StandInEngine::GetRawColorComponents(int32 coldepth, int32 color, int32* red, int32* green,
                                          int32* blue, int32* alpha) {
    Record("GetRawColorComponents", {coldepth, color});
    const uint32_t c = static_cast<uint32_t>(color);
    // These zeros are the answer for 8 bits and for unknown depths.
    int32 r = 0, g = 0, b = 0, a = 0;
    switch (coldepth) {
        case 15:
            // At 15 bits 0x7C00 has red field 31 and the others 0, which gives 255, 0, 0.
            r = Widen((c >> 10) & 0x1Fu, 5);
            g = Widen((c >> 5) & 0x1Fu, 5);
            b = Widen(c & 0x1Fu, 5);
            a = 0xFF;
            break;
        case 16:
            r = Widen((c >> 11) & 0x1Fu, 5);
            g = Widen((c >> 5) & 0x3Fu, 6);
            b = Widen(c & 0x1Fu, 5);
            a = 0xFF;
            break;
        case 24:
        case 32:
            r = static_cast<int32>((c >> 16) & 0xFFu);
            g = static_cast<int32>((c >> 8) & 0xFFu);
            b = static_cast<int32>(c & 0xFFu);
            a = 0xFF;
            break;
        default:  // 8 bits: a palette index has no components here, as in the real engine
            break;
    }
    Store(red, r);
    Store(green, g);
    Store(blue, b);
    Store(alpha, a);
}

int StandInEngine::MakeRawColorPixel(int32 coldepth, int32 red, int32 green, int32 blue,
                                     int32 alpha) {
    Record("MakeRawColorPixel", {coldepth, red, green, blue, alpha});
    // Unsigned values keep the shifts below well defined: 255 << 24 does not fit in a signed
    // 32-bit int.
    const uint32_t r = static_cast<uint32_t>(Clamp255(red));
    const uint32_t g = static_cast<uint32_t>(Clamp255(green));
    const uint32_t b = static_cast<uint32_t>(Clamp255(blue));
    const uint32_t a = static_cast<uint32_t>(Clamp255(alpha));
    uint32_t pixel = 0;
    switch (coldepth) {
        case 8:
            pixel = kEightBitMadePixel;
            break;
        case 15:
            pixel = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            break;
        case 16:
            // Low bits are cut off, not rounded: red 255, green 128, blue 0 become fields 31, 32
            // and 0, so the pixel is 0xF800 | 0x0400 = 0xFC00.
            pixel = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
            break;
        case 24:
            pixel = (r << 16) | (g << 8) | b;
            break;
        case 32:
            pixel = (a << 24) | (r << 16) | (g << 8) | b;
            break;
        default:
            break;
    }
    // At 32 bits an alpha of 128 or more sets the top bit, so the int is negative; callers should
    // treat it as a bit pattern.
    return static_cast<int>(pixel);
}

int StandInEngine::IsRunningUnderDebugger() {
    Record("IsRunningUnderDebugger", {});
    return underDebugger ? 1 : 0;
}

IAGSFontRenderer* StandInEngine::ReplaceFontRenderer(int fontNumber,
                                                     IAGSFontRenderer* newRenderer) {
    Record("ReplaceFontRenderer", {fontNumber, Address(newRenderer)});
    // Looked up before the map changes, since the plug-in is to get the renderer it displaced, or
    // null if there was none.
    IAGSFontRenderer* previous = RendererFor(fontNumber);
    if (newRenderer == nullptr) {
        // A null renderer uninstalls: the entry is removed and no height is asked.
        renderers.erase(fontNumber);
        return previous;
    }
    renderers[fontNumber] = newRenderer;
    // The real engine learns the font's height right away, from inside this call.
    heightsAskedOnReplace.push_back(newRenderer->GetTextHeight(kHeightProbeText, fontNumber));
    return previous;
}

IAGSStream* StandInEngine::OpenFileStream(const char* scriptPath, int fileMode, int workMode) {
    Record("OpenFileStream", {Address(scriptPath), fileMode, workMode});
    // Noted before the version check and the lookup, so requests also holds paths that opened
    // nothing.
    if (recording) files.requests.push_back(scriptPath != nullptr ? scriptPath : "");
    // An engine of an older interface has no such slot: whatever a plug-in called there would
    // not open a file.
    if (version < kFirstVersionWithStreams) return nullptr;
    return files.Open(scriptPath, fileMode, workMode);
}

int StandInEngine::registrations(const std::string& name) const {
    auto entry = registrationCounts_.find(name);
    return entry == registrationCounts_.end() ? 0 : entry->second;
}

IAGSFontRenderer* StandInEngine::RendererFor(int fontNumber) const {
    auto entry = renderers.find(fontNumber);
    return entry == renderers.end() ? nullptr : entry->second;
}

// Every script function is called through one type, whatever its own signature: that is the
// engine's convention, so the function-type check is off here.
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
bool StandInEngine::CallScript(const std::string& name, intptr_t a, intptr_t b) {
    // Uses find, because operator[] would add an empty entry for an unknown name.
    auto entry = scriptFunctions.find(name);
    if (entry == scriptFunctions.end() || entry->second == nullptr) return false;
    using ScriptFunction = intptr_t (*)(intptr_t, intptr_t);
    const ScriptFunction function = reinterpret_cast<ScriptFunction>(entry->second);
    // Whatever the function returns is dropped; true means only that it was called.
    function(a, b);
    return true;
}

void StandInEngine::SetBMFont(const char* file, int fontNumber) {
    // When the plug-in has registered no SetBMFont this does nothing, and the caller is not told.
    CallScript("SetBMFont", Address(file), fontNumber);
}

int StandInEngine::unreleasedSurfaces() const {
    int count = 0;
    // Adds up acquisitions, not bitmaps: one bitmap taken twice counts as 2.
    for (const auto& entry : acquiredSurfaces_) count += entry.second;
    return count;
}

bool StandInEngine::surfaceAcquired(BITMAP* bmp) const { return acquiredSurfaces_.count(bmp) != 0; }

}  // namespace host
