/*
 * A second declaration of the engine's plug-in interfaces, written the way another header
 * might write them: other placeholder names and signatures, pure virtuals, extra data after
 * the two fields every interface starts with, more operations after the last one the plug-in
 * calls, a stream with a helper of its own, and the entry points declared when
 * THIS_IS_THE_PLUGIN is set.
 *
 * Only the names and the slots of the operations the plug-in calls agree with plugin/host_api.h.
 * The plug-in builds against this file with -DLETTERWICK_AGS_HEADER=<this file>, which shows
 * that its code leans on nothing else, and the slot check reads this file's layout too.
 */
#ifndef ALT_PLUGIN_HEADER_INCLUDED
#define ALT_PLUGIN_HEADER_INCLUDED

#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
#include <windows.h>
#else
/* Windows gets HWND from windows.h. This typedef lets AGS_EditorProperties and the other
   signatures that mention a window keep one spelling on both platforms. */
typedef void* HWND;
#endif

#if defined(_WIN32) && !defined(_WIN64)
/* Under __stdcall the called function removes its arguments from the stack, so caller and callee
   must agree or the stack pointer is off after the call. The convention is distinct on 32-bit
   Windows and has no separate meaning on 64-bit, so the macro is empty elsewhere. IAGSStream and
   IAGSFontRenderer do not carry it; their methods use the compiler's default for member functions. */
#define ALT_HOST_CALL __stdcall
#else
#define ALT_HOST_CALL
#endif

typedef int int32;
/* The signatures below take and return BITMAP by pointer, so a declaration is enough for them. */
struct BITMAP;

/* The values are single bits, so they combine: flags of 3 hold both ANTIALIAS and OUTLINE.
   ALT_RENDER_NONE has no bit to test, so hasRendererFlag answers false for it whatever the flags
   are. */
enum AltRendererFlags { ALT_RENDER_NONE = 0, ALT_RENDER_ANTIALIAS = 1, ALT_RENDER_OUTLINE = 2 };

/* IAGSEngine passes renderers by pointer before the class is defined further down. */
class IAGSFontRenderer;

/* Calls go through the virtual table by position, so the order of these declarations is the
   contract: GetMode is slot 0, Read slot 6, Dispose slot 13. Inserting, removing or reordering a
   virtual moves every slot after it. */
class IAGSStream {
  public:
    virtual int GetMode() const = 0;
    virtual const char* GetPath() const = 0;
    virtual bool EOS() const = 0;
    virtual bool GetError() const = 0;
    virtual int64_t GetLength() const = 0;
    virtual int64_t GetPosition() const = 0;
    virtual size_t Read(void* to, size_t count) = 0;
    virtual int32_t ReadByte() = 0;
    virtual size_t Write(const void* from, size_t count) = 0;
    virtual int32_t WriteByte(uint8_t value) = 0;
    virtual int64_t Seek(int64_t by, int from) = 0;
    virtual bool Flush() = 0;
    virtual void Close() = 0;
    virtual void Dispose() = 0;

    /* Not virtual, so it takes no slot and may sit anywhere in the class. It tests the lowest bit
       of what GetMode returns: mode 3 gives true, mode 2 gives false. */
    bool isReadable() const { return (GetMode() & 1) != 0; }

  protected:
    IAGSStream() {}
    /* Protected and not virtual: outside code can't delete a stream through this type, and the
       destructor adds nothing to the virtual table. */
    ~IAGSStream() {}
};

/* The script header calls sit in slots 2 and 3, so the two placeholders before them have to stay. */
class IAGSEditor {
  public:
    int32 version;
    int32 pluginId;
    /* This field and the next follow version and pluginId, so the offsets of those two don't
       change. */
    void* editorData;
    int32 editorFlags;

    virtual void* ALT_HOST_CALL editor00() = 0;
    /* A default body instead of "= 0" makes no difference to the layout; either form takes exactly
       one slot. */
    virtual void* ALT_HOST_CALL editor01(int32 which) { return 0; }
    virtual void ALT_HOST_CALL RegisterScriptHeader(const char* text) = 0;
    virtual void ALT_HOST_CALL UnregisterScriptHeader(const char* text) = 0;
    virtual int32 ALT_HOST_CALL editor04(const char* key, char* buffer, int32 size) = 0;
};

/* A number in a placeholder's name is its slot: the opNN names count without the Windows entries,
   the winNN names count with them. Elsewhere PrintDebugConsole is slot 48; on Windows the three
   entries before it make that 51. Keep the virtuals free of overloads, because MSVC groups
   functions of one name together in the table and the slots would then no longer follow the
   declarations. */
class IAGSEngine {
  public:
    int32 version;
    int32 pluginId;
    int32 hostBuild;
    const char* hostName;

    virtual void ALT_HOST_CALL op00() {}
    virtual int32 ALT_HOST_CALL op01(int32 a) = 0;
    /* Slot 2 on both platforms, as it comes before the first Windows block. */
    virtual void ALT_HOST_CALL RegisterScriptFunction(const char* scriptName, const void* fn) = 0;
#ifdef _WIN32
    /* These three push every later operation down by three on Windows, so op03 moves from slot 3
       to slot 6. */
    virtual int32 ALT_HOST_CALL win03(HWND w) = 0;
    virtual HWND ALT_HOST_CALL win04() { return 0; }
    virtual void ALT_HOST_CALL win05(HWND w, int32 x) = 0;
#endif
    virtual const char* ALT_HOST_CALL op03(const char* s) { return s; }
    virtual void ALT_HOST_CALL op04(BITMAP* b, int32 x, int32 y) = 0;
    virtual BITMAP* ALT_HOST_CALL op05(int32 w, int32 h, int32 depth) { return 0; }
    virtual void* ALT_HOST_CALL op06(void* p, int32 n) = 0;
    virtual int32 ALT_HOST_CALL op07(int32* a, int32* b) { return 0; }
    virtual void ALT_HOST_CALL op08(const char* a, const char* b, int32 n) = 0;
    /* Slot 9, or 12 on Windows, with its release operation in the slot right after it. */
    virtual unsigned char** ALT_HOST_CALL GetRawBitmapSurface(BITMAP* bmp) = 0;
    virtual void ALT_HOST_CALL ReleaseBitmapSurface(BITMAP* bmp) = 0;
    virtual void ALT_HOST_CALL op11() {}
    virtual int32 ALT_HOST_CALL op12(int32 a) = 0;
    virtual const char* ALT_HOST_CALL op13(const char* s) { return s; }
    virtual void ALT_HOST_CALL op14(BITMAP* b, int32 x, int32 y) = 0;
    virtual BITMAP* ALT_HOST_CALL op15(int32 w, int32 h, int32 depth) { return 0; }
    /* Slot 16, or 19 on Windows. The three results come back through the pointers. */
    virtual void ALT_HOST_CALL GetBitmapDimensions(BITMAP* bmp, int32* w, int32* h,
                                                   int32* bitsPerPixel) = 0;
    virtual void* ALT_HOST_CALL op17(void* p, int32 n) = 0;
    virtual int32 ALT_HOST_CALL op18(int32* a, int32* b) { return 0; }
    virtual void ALT_HOST_CALL op19(const char* a, const char* b, int32 n) = 0;
    virtual void ALT_HOST_CALL op20() {}
    virtual int32 ALT_HOST_CALL op21(int32 a) = 0;
    virtual const char* ALT_HOST_CALL op22(const char* s) { return s; }
    virtual void ALT_HOST_CALL op23(BITMAP* b, int32 x, int32 y) = 0;
    virtual BITMAP* ALT_HOST_CALL op24(int32 w, int32 h, int32 depth) { return 0; }
    virtual void* ALT_HOST_CALL op25(void* p, int32 n) = 0;
    virtual int32 ALT_HOST_CALL op26(int32* a, int32* b) { return 0; }
    virtual void ALT_HOST_CALL op27(const char* a, const char* b, int32 n) = 0;
    virtual void ALT_HOST_CALL op28() {}
    virtual int32 ALT_HOST_CALL op29(int32 a) = 0;
    virtual const char* ALT_HOST_CALL op30(const char* s) { return s; }
    virtual void ALT_HOST_CALL op31(BITMAP* b, int32 x, int32 y) = 0;
    virtual BITMAP* ALT_HOST_CALL op32(int32 w, int32 h, int32 depth) { return 0; }
    virtual void* ALT_HOST_CALL op33(void* p, int32 n) = 0;
    virtual int32 ALT_HOST_CALL op34(int32* a, int32* b) { return 0; }
    virtual void ALT_HOST_CALL op35(const char* a, const char* b, int32 n) = 0;
    virtual void ALT_HOST_CALL op36() {}
    virtual int32 ALT_HOST_CALL op37(int32 a) = 0;
    virtual const char* ALT_HOST_CALL op38(const char* s) { return s; }
    virtual void ALT_HOST_CALL op39(BITMAP* b, int32 x, int32 y) = 0;
    virtual BITMAP* ALT_HOST_CALL op40(int32 w, int32 h, int32 depth) { return 0; }
    virtual void* ALT_HOST_CALL op41(void* p, int32 n) = 0;
    virtual int32 ALT_HOST_CALL op42(int32* a, int32* b) { return 0; }
    virtual void ALT_HOST_CALL op43(const char* a, const char* b, int32 n) = 0;
    virtual void ALT_HOST_CALL op44() {}
    virtual int32 ALT_HOST_CALL op45(int32 a) = 0;
    virtual const char* ALT_HOST_CALL op46(const char* s) { return s; }
    virtual void ALT_HOST_CALL op47(BITMAP* b, int32 x, int32 y) = 0;
    virtual void ALT_HOST_CALL PrintDebugConsole(const char* line) = 0;
    virtual BITMAP* ALT_HOST_CALL op49(int32 w, int32 h, int32 depth) { return 0; }
    virtual void* ALT_HOST_CALL op50(void* p, int32 n) = 0;
    virtual int32 ALT_HOST_CALL op51(int32* a, int32* b) { return 0; }
    virtual void ALT_HOST_CALL op52(const char* a, const char* b, int32 n) = 0;
    /* Slot 53, or 56 on Windows. Depth and colour go in and the parts come out in the order red,
       green, blue, alpha, the same order MakeRawColorPixel takes them in the next slot. */
    virtual void ALT_HOST_CALL GetRawColorComponents(int32 depth, int32 colour, int32* r, int32* g,
                                                     int32* b, int32* a) = 0;
    virtual int ALT_HOST_CALL MakeRawColorPixel(int32 depth, int32 r, int32 g, int32 b,
                                                int32 a) = 0;
    virtual void ALT_HOST_CALL op55() {}
    virtual int32 ALT_HOST_CALL op56(int32 a) = 0;
    virtual const char* ALT_HOST_CALL op57(const char* s) { return s; }
    virtual void ALT_HOST_CALL op58(BITMAP* b, int32 x, int32 y) = 0;
    virtual BITMAP* ALT_HOST_CALL op59(int32 w, int32 h, int32 depth) { return 0; }
    virtual void* ALT_HOST_CALL op60(void* p, int32 n) = 0;
    virtual int32 ALT_HOST_CALL op61(int32* a, int32* b) { return 0; }
#ifdef _WIN32
    /* The fourth Windows entry: op62 is slot 62 elsewhere and slot 66 here. */
    virtual void* ALT_HOST_CALL win65(const char* name) = 0;
#endif
    virtual void ALT_HOST_CALL op62(const char* a, const char* b, int32 n) = 0;
    virtual void ALT_HOST_CALL op63() {}
    virtual int32 ALT_HOST_CALL op64(int32 a) = 0;
    virtual const char* ALT_HOST_CALL op65(const char* s) { return s; }
    virtual void ALT_HOST_CALL op66(BITMAP* b, int32 x, int32 y) = 0;
    virtual BITMAP* ALT_HOST_CALL op67(int32 w, int32 h, int32 depth) { return 0; }
    virtual void* ALT_HOST_CALL op68(void* p, int32 n) = 0;
    virtual int32 ALT_HOST_CALL op69(int32* a, int32* b) { return 0; }
    virtual void ALT_HOST_CALL op70(const char* a, const char* b, int32 n) = 0;
    virtual void ALT_HOST_CALL op71() {}
    virtual int32 ALT_HOST_CALL op72(int32 a) = 0;
    virtual const char* ALT_HOST_CALL op73(const char* s) { return s; }
    virtual void ALT_HOST_CALL op74(BITMAP* b, int32 x, int32 y) = 0;
    virtual BITMAP* ALT_HOST_CALL op75(int32 w, int32 h, int32 depth) { return 0; }
    virtual void* ALT_HOST_CALL op76(void* p, int32 n) = 0;
    virtual int32 ALT_HOST_CALL op77(int32* a, int32* b) { return 0; }
    virtual void ALT_HOST_CALL op78(const char* a, const char* b, int32 n) = 0;
    virtual void ALT_HOST_CALL op79() {}
    virtual int32 ALT_HOST_CALL op80(int32 a) = 0;
    virtual const char* ALT_HOST_CALL op81(const char* s) { return s; }
    virtual void ALT_HOST_CALL op82(BITMAP* b, int32 x, int32 y) = 0;
    /* Slot 83, or 87 on Windows, where four extra entries precede it. */
    virtual int ALT_HOST_CALL IsRunningUnderDebugger() = 0;
    virtual BITMAP* ALT_HOST_CALL op84(int32 w, int32 h, int32 depth) { return 0; }
    virtual void* ALT_HOST_CALL op85(void* p, int32 n) = 0;
#ifdef _WIN32
    /* With these two, six Windows entries lie before everything that follows. */
    virtual void ALT_HOST_CALL win90(void* p) {}
    virtual int32 ALT_HOST_CALL win91(HWND w, const char* s) = 0;
#endif
    /* Slot 86, or 92 on Windows. It takes one renderer and returns another of the same interface,
       for the given font number. */
    virtual IAGSFontRenderer* ALT_HOST_CALL ReplaceFontRenderer(int32 fontNumber,
                                                                IAGSFontRenderer* renderer) = 0;
    virtual const void* ALT_HOST_CALL op87(int32 stage) = 0;
    virtual void ALT_HOST_CALL op88(void* info) = 0;
    virtual IAGSFontRenderer* ALT_HOST_CALL op89(int32 n, void* renderer) { return 0; }
    virtual void ALT_HOST_CALL op90(int32 n) {}
    virtual char* ALT_HOST_CALL op91(const char* path, char* buffer, size_t size) = 0;
    /* Slot 92, or 98 on Windows. The result is called through the slots of IAGSStream above. */
    virtual IAGSStream* ALT_HOST_CALL OpenFileStream(const char* path, int32 fileMode,
                                                     int32 workMode) = 0;
    /* Operations added from here on leave the slots of all those above unchanged, so this is the
       place to extend the class. */
    virtual void ALT_HOST_CALL trailing0(IAGSFontRenderer* r, int32 n) = 0;
    virtual int32 ALT_HOST_CALL trailing1() { return 0; }
    virtual BITMAP* ALT_HOST_CALL trailing2(BITMAP* b, const char* text, int32 flags) = 0;

    /* Not virtual and so without a slot. Flags of 2 contain ALT_RENDER_OUTLINE but not
       ALT_RENDER_ANTIALIAS. */
    bool hasRendererFlag(int32 flags, AltRendererFlags f) const { return (flags & (int)f) != 0; }
};

/* An implementation has to override all eight operations, and their order fixes slots 0 to 7, from
   LoadFromDisk to EnsureTextValidForFont. The engine interface takes and returns pointers to this
   class. */
class IAGSFontRenderer {
  public:
    virtual bool LoadFromDisk(int32 fontNumber, int32 fontSize) = 0;
    virtual void FreeMemory(int32 fontNumber) = 0;
    virtual bool SupportsExtendedCharacters(int32 fontNumber) = 0;
    virtual int GetTextWidth(const char* text, int32 fontNumber) = 0;
    virtual int GetTextHeight(const char* text, int32 fontNumber) = 0;
    virtual void RenderText(const char* text, int32 fontNumber, BITMAP* destination, int32 x,
                            int32 y, int32 colour) = 0;
    virtual void AdjustYCoordinateForFont(int32* ycoord, int32 fontNumber) = 0;
    /* The text is not const, so it can be edited in place. No buffer size is passed, so an
       implementation can't tell whether there is room past the terminator. */
    virtual void EnsureTextValidForFont(char* text, int32 fontNumber) = 0;

  protected:
    /* A virtual destructor would add entries to the table; this one adds none, and being protected
       it stops a delete through the interface pointer. */
    ~IAGSFontRenderer() {}
};

#ifdef THIS_IS_THE_PLUGIN
#ifdef _WIN32
/* The C linkage keeps the names unmangled, so a host can look them up by their plain spelling, and
   dllexport puts them in the DLL's export table. */
#define ALT_PLUGIN_ENTRY extern "C" __declspec(dllexport)
#else
#define ALT_PLUGIN_ENTRY extern "C"
#endif
/* The plug-in's definitions have to match these declarations in return type and parameters, or
   they don't compile. */
ALT_PLUGIN_ENTRY int AGS_PluginV2();
ALT_PLUGIN_ENTRY const char* AGS_GetPluginName(void);
ALT_PLUGIN_ENTRY int AGS_EditorStartup(IAGSEditor* editor);
ALT_PLUGIN_ENTRY void AGS_EditorShutdown(void);
ALT_PLUGIN_ENTRY void AGS_EditorProperties(HWND parent);
ALT_PLUGIN_ENTRY int AGS_EditorSaveGame(char* buffer, int size);
ALT_PLUGIN_ENTRY void AGS_EditorLoadGame(char* buffer, int size);
ALT_PLUGIN_ENTRY void AGS_EngineStartup(IAGSEngine* engine);
ALT_PLUGIN_ENTRY void AGS_EngineShutdown(void);
/* An intptr_t is wide enough for either a number or a pointer, so one parameter can serve
   different events. */
ALT_PLUGIN_ENTRY intptr_t AGS_EngineOnEvent(int event, intptr_t data);
#endif

#endif
