// The host's plug-in interfaces, as this plug-in uses them.
//
// The engine and the editor call the plug-in through these classes' vtables, so what matters is
// that every operation sits in the host's slot with the host's signature and calling convention.
// Operations the plug-in never calls are kept as placeholders with neutral names and bodies:
// they only hold their slot, so a host (our stand-in, or the tests) overrides only what it uses.
// The layer ends at OpenFileStream, the last slot the plug-in calls.
//
// Building with -DLETTERWICK_AGS_HEADER=/path/to/agsplugin.h uses the engine's own header in
// place of these declarations; the plug-in calls host operations only by name, so it builds
// against either.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(LETTERWICK_AGS_HEADER)

#ifndef THIS_IS_THE_PLUGIN
#define THIS_IS_THE_PLUGIN
#endif
#include LETTERWICK_AGS_HEADER

#else

typedef int int32;

struct BITMAP;  // opaque: the host's bitmap, only ever passed by pointer

#if defined(_WIN32)
typedef struct HWND__* HWND;
#else
typedef void* HWND;
#endif

// Engine and editor operations are __stdcall on 32-bit Windows; the font renderer's are not.
#if defined(_WIN32) && !defined(_WIN64)
#define LW_HOSTCALL __stdcall
#else
#define LW_HOSTCALL
#endif

#define LW_UNUSED_SLOT(n) \
    virtual void LW_HOSTCALL unusedSlot##n() {}

#if defined(_WIN32)
#define LW_WINDOWS_ONLY_SLOT(n) \
    virtual void LW_HOSTCALL windowsOnlySlot##n() {}
#else
#define LW_WINDOWS_ONLY_SLOT(n)
#endif

class IAGSFontRenderer;

// A file the engine opened for the plug-in (OpenFileStream, interface 28 and up). The engine
// makes it and frees it: Dispose closes the stream and frees it, so it is called exactly once
// and nothing after it. Plain operations with no calling-convention macro (thiscall on 32-bit
// Windows), no data, and no virtual destructor: the engine's has none, and one would add slots.
class IAGSStream {
  public:
    virtual int GetMode() const = 0;  // 5 for a read-only stream that seeks
    virtual const char* GetPath() const = 0;
    virtual bool EOS() const = 0;
    virtual bool GetError() const = 0;
    virtual int64_t GetLength() const = 0;
    virtual int64_t GetPosition() const = 0;
    virtual size_t Read(void* buffer, size_t len) = 0;
    virtual int32_t ReadByte() = 0;
    virtual size_t Write(const void* buffer, size_t len) = 0;
    virtual int32_t WriteByte(uint8_t b) = 0;
    virtual int64_t Seek(int64_t offset, int origin) = 0;
    virtual bool Flush() = 0;
    virtual void Close() = 0;
    virtual void Dispose() = 0;

  protected:
    ~IAGSStream() = default;  // only Dispose ends a stream
};

// Slot numbers in the comments are vtable indexes: Linux and macOS first, then Windows.
class IAGSEngine {
  public:
    int32 version = 0;  // the interface version, set by the host: which slots exist, and the
                        // defaults of the plug-in's options
    int32 pluginId = 0;

    LW_UNUSED_SLOT(00)
    LW_UNUSED_SLOT(01)
    // 2, 2
    virtual void LW_HOSTCALL RegisterScriptFunction(const char* /*name*/, void* /*address*/) {}
    LW_WINDOWS_ONLY_SLOT(03)
    LW_WINDOWS_ONLY_SLOT(04)
    LW_WINDOWS_ONLY_SLOT(05)
    LW_UNUSED_SLOT(03)
    LW_UNUSED_SLOT(04)
    LW_UNUSED_SLOT(05)
    LW_UNUSED_SLOT(06)
    LW_UNUSED_SLOT(07)
    LW_UNUSED_SLOT(08)
    // 9, 12
    virtual unsigned char** LW_HOSTCALL GetRawBitmapSurface(BITMAP* /*bmp*/) { return nullptr; }
    // 10, 13
    virtual void LW_HOSTCALL ReleaseBitmapSurface(BITMAP* /*bmp*/) {}
    LW_UNUSED_SLOT(11)
    LW_UNUSED_SLOT(12)
    LW_UNUSED_SLOT(13)
    LW_UNUSED_SLOT(14)
    LW_UNUSED_SLOT(15)
    // 16, 19
    virtual void LW_HOSTCALL GetBitmapDimensions(BITMAP* /*bmp*/, int32* /*width*/,
                                                 int32* /*height*/, int32* /*coldepth*/) {}
    LW_UNUSED_SLOT(17)
    LW_UNUSED_SLOT(18)
    LW_UNUSED_SLOT(19)
    LW_UNUSED_SLOT(20)
    LW_UNUSED_SLOT(21)
    LW_UNUSED_SLOT(22)
    LW_UNUSED_SLOT(23)
    LW_UNUSED_SLOT(24)
    LW_UNUSED_SLOT(25)
    LW_UNUSED_SLOT(26)
    LW_UNUSED_SLOT(27)
    LW_UNUSED_SLOT(28)
    LW_UNUSED_SLOT(29)
    LW_UNUSED_SLOT(30)
    LW_UNUSED_SLOT(31)
    LW_UNUSED_SLOT(32)
    LW_UNUSED_SLOT(33)
    LW_UNUSED_SLOT(34)
    LW_UNUSED_SLOT(35)
    LW_UNUSED_SLOT(36)
    LW_UNUSED_SLOT(37)
    LW_UNUSED_SLOT(38)
    LW_UNUSED_SLOT(39)
    LW_UNUSED_SLOT(40)
    LW_UNUSED_SLOT(41)
    LW_UNUSED_SLOT(42)
    LW_UNUSED_SLOT(43)
    LW_UNUSED_SLOT(44)
    LW_UNUSED_SLOT(45)
    LW_UNUSED_SLOT(46)
    LW_UNUSED_SLOT(47)
    // 48, 51
    virtual void LW_HOSTCALL PrintDebugConsole(const char* /*text*/) {}
    LW_UNUSED_SLOT(49)
    LW_UNUSED_SLOT(50)
    LW_UNUSED_SLOT(51)
    LW_UNUSED_SLOT(52)
    // 53, 56
    virtual void LW_HOSTCALL GetRawColorComponents(int32 /*coldepth*/, int32 /*color*/,
                                                   int32* /*red*/, int32* /*green*/,
                                                   int32* /*blue*/, int32* /*alpha*/) {}
    // 54, 57
    virtual int LW_HOSTCALL MakeRawColorPixel(int32 /*coldepth*/, int32 /*red*/, int32 /*green*/,
                                              int32 /*blue*/, int32 /*alpha*/) {
        return 0;
    }
    LW_UNUSED_SLOT(55)
    LW_UNUSED_SLOT(56)
    LW_UNUSED_SLOT(57)
    LW_UNUSED_SLOT(58)
    LW_UNUSED_SLOT(59)
    LW_UNUSED_SLOT(60)
    LW_UNUSED_SLOT(61)
    LW_WINDOWS_ONLY_SLOT(65)
    LW_UNUSED_SLOT(62)
    LW_UNUSED_SLOT(63)
    LW_UNUSED_SLOT(64)
    LW_UNUSED_SLOT(65)
    LW_UNUSED_SLOT(66)
    LW_UNUSED_SLOT(67)
    LW_UNUSED_SLOT(68)
    LW_UNUSED_SLOT(69)
    LW_UNUSED_SLOT(70)
    LW_UNUSED_SLOT(71)
    LW_UNUSED_SLOT(72)
    LW_UNUSED_SLOT(73)
    LW_UNUSED_SLOT(74)
    LW_UNUSED_SLOT(75)
    LW_UNUSED_SLOT(76)
    LW_UNUSED_SLOT(77)
    LW_UNUSED_SLOT(78)
    LW_UNUSED_SLOT(79)
    LW_UNUSED_SLOT(80)
    LW_UNUSED_SLOT(81)
    LW_UNUSED_SLOT(82)
    // 83, 87
    virtual int LW_HOSTCALL IsRunningUnderDebugger() { return 0; }
    LW_UNUSED_SLOT(84)
    LW_UNUSED_SLOT(85)
    LW_WINDOWS_ONLY_SLOT(90)
    LW_WINDOWS_ONLY_SLOT(91)
    // 86, 92: returns the renderer that was installed before
    virtual IAGSFontRenderer* LW_HOSTCALL ReplaceFontRenderer(int /*fontNumber*/,
                                                              IAGSFontRenderer* /*newRenderer*/) {
        return nullptr;
    }
    // 87-91, 93-97: GetRenderStageDesc, GetGameInfo, ReplaceFontRenderer2, NotifyFontUpdated,
    // ResolveFilePath
    LW_UNUSED_SLOT(87)
    LW_UNUSED_SLOT(88)
    LW_UNUSED_SLOT(89)
    LW_UNUSED_SLOT(90)
    LW_UNUSED_SLOT(91)
    // 92, 98: from interface 28 on. fileMode 1 opens an existing file, workMode 1 reads it.
    // Null when the file cannot be opened; the engine then writes a warning into its log.
    virtual IAGSStream* LW_HOSTCALL OpenFileStream(const char* /*scriptPath*/, int /*fileMode*/,
                                                   int /*workMode*/) {
        return nullptr;
    }
};

class IAGSEditor {
  public:
    int32 version = 0;
    int32 pluginId = 0;

    LW_UNUSED_SLOT(00)
    LW_UNUSED_SLOT(01)
    // 2, 2
    virtual void LW_HOSTCALL RegisterScriptHeader(const char* /*header*/) {}
    // 3, 3
    virtual void LW_HOSTCALL UnregisterScriptHeader(const char* /*header*/) {}
};

// Implemented by the plug-in; the engine calls it. No calling-convention macro (thiscall on
// 32-bit Windows) and, as in the host's interface, no virtual destructor.
class IAGSFontRenderer {
  public:
    virtual bool LoadFromDisk(int fontNumber, int fontSize) = 0;
    virtual void FreeMemory(int fontNumber) = 0;
    virtual bool SupportsExtendedCharacters(int fontNumber) = 0;
    virtual int GetTextWidth(const char* text, int fontNumber) = 0;
    virtual int GetTextHeight(const char* text, int fontNumber) = 0;
    virtual void RenderText(const char* text, int fontNumber, BITMAP* destination, int x, int y,
                            int colour) = 0;
    virtual void AdjustYCoordinateForFont(int* ycoord, int fontNumber) = 0;
    virtual void EnsureTextValidForFont(char* text, int fontNumber) = 0;
};

#undef LW_UNUSED_SLOT
#undef LW_WINDOWS_ONLY_SLOT

#endif  // LETTERWICK_AGS_HEADER
