// The stand-in engine: an IAGSEngine that behaves as the real engine has been seen to, for the
// operations this plug-in calls, and records every call for the tests.
//
// Colour numbers, as RenderText receives them and GetRawColorComponents reads them, and the raw
// pixels MakeRawColorPixel makes, at each colour depth:
//    8  the colour is a palette index. As in the real engine its components are 0, 0, 0, 0, and
//       MakeRawColorPixel answers the fixed index kEightBitMadePixel whatever it is given, so a
//       plug-in that draws the made pixel at 8 bits draws the wrong colour.
//   15  RGB555: red in bits 14-10, green 9-5, blue 4-0; bit 15 is ignored.
//   16  RGB565: red in bits 15-11, green 10-5, blue 4-0.
//   24  0xRRGGBB; the top byte is ignored. The raw pixel is the same 0xRRGGBB.
//   32  0xRRGGBB; the top byte is ignored and the colour is opaque (alpha 0xFF). The raw pixel
//       is ARGB8888: 0xAARRGGBB.
// Components are 0-255; 5 and 6 bit fields are widened by repeating their top bits, so a colour
// read and made again is the same number. Components given to MakeRawColorPixel are clamped to
// 0-255. At any other depth the components are all 0 and the made pixel is 0.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/game_files.h"
#include "host/host_call.h"
#include "plugin/host_api.h"

#if defined(LETTERWICK_AGS_HEADER)
#error "the stand-in host is built on plugin/host_api.h's own declarations only"
#endif

namespace host {

class StandInEngine : public IAGSEngine {
  public:
    static constexpr int kEngineVersion = 30;
    static constexpr int kFirstVersionWithStreams = 28;  // OpenFileStream came with 3.6.1
    static constexpr int kEightBitMadePixel = 0xA7;
    // What the real engine measures to learn a font's height when a renderer is installed.
    static constexpr const char* kHeightProbeText = "ZHwypgfjqhkilIK";

    StandInEngine();
    virtual ~StandInEngine() = default;
    StandInEngine(const StandInEngine&) = delete;
    StandInEngine& operator=(const StandInEngine&) = delete;

    void LW_HOSTCALL RegisterScriptFunction(const char* name, void* address) override;
    unsigned char** LW_HOSTCALL GetRawBitmapSurface(BITMAP* bmp) override;
    void LW_HOSTCALL ReleaseBitmapSurface(BITMAP* bmp) override;
    void LW_HOSTCALL GetBitmapDimensions(BITMAP* bmp, int32* width, int32* height,
                                         int32* coldepth) override;
    void LW_HOSTCALL PrintDebugConsole(const char* text) override;
    void LW_HOSTCALL GetRawColorComponents(int32 coldepth, int32 color, int32* red, int32* green,
                                           int32* blue, int32* alpha) override;
    int LW_HOSTCALL MakeRawColorPixel(int32 coldepth, int32 red, int32 green, int32 blue,
                                      int32 alpha) override;
    int LW_HOSTCALL IsRunningUnderDebugger() override;
    IAGSFontRenderer* LW_HOSTCALL ReplaceFontRenderer(int fontNumber,
                                                      IAGSFontRenderer* newRenderer) override;
    IAGSStream* LW_HOSTCALL OpenFileStream(const char* scriptPath, int fileMode,
                                           int workMode) override;

    // Times RegisterScriptFunction was called with this name.
    int registrations(const std::string& name) const;
    // The renderer installed for the font number, or null.
    IAGSFontRenderer* RendererFor(int fontNumber) const;

    // Calls the registered script function the way the engine calls every one, as
    // intptr_t (*)(intptr_t, intptr_t), a script String passed as its const char*. False when
    // nothing is registered under the name.
    bool CallScript(const std::string& name, intptr_t a, intptr_t b);
    // A game script's SetBMFont(file, fontNumber).
    void SetBMFont(const char* file, int fontNumber);

    // Surfaces taken with GetRawBitmapSurface and not yet handed back, over all bitmaps.
    int unreleasedSurfaces() const;
    bool surfaceAcquired(BITMAP* bmp) const;

    bool underDebugger = false;        // IsRunningUnderDebugger's answer
    GameFiles files;                   // what OpenFileStream opens; `version` says if it exists
    std::vector<std::string> console;  // each PrintDebugConsole line
    // Every host call in order. Texts and pointers are recorded as their address; outputs are
    // not recorded.
    std::vector<HostCall> calls;
    // Off: calls and files.requests stay as they are, so that a test measuring the plug-in's
    // heap does not count the engine's record of it.
    bool recording = true;
    std::map<std::string, void*> scriptFunctions;  // the latest address for each name
    std::map<int, IAGSFontRenderer*> renderers;    // not owned; installed by the plug-in
    std::vector<int> heightsAskedOnReplace;        // GetTextHeight(kHeightProbeText)
    int strayReleases = 0;  // ReleaseBitmapSurface calls without a matching GetRawBitmapSurface

  private:
    void Record(const char* name, std::vector<intptr_t> args);

    std::map<std::string, int> registrationCounts_;
    std::map<BITMAP*, int> acquiredSurfaces_;  // bitmap to acquisitions not yet released
};

}  // namespace host
