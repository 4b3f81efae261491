// Checks the layout of whichever declaration of the host's interfaces plugin/host_api.h brings
// in: our own layer, or a header given with LETTERWICK_AGS_HEADER. Every operation the plug-in
// calls must sit in the engine's vtable slot for the platform being built, with the engine's
// calling convention, and the two data fields must follow the vtable pointer.
//
// A plain program rather than a GoogleTest one: it is also built with the MinGW-w64 cross
// compilers, for which Debian has no GoogleTest, and run under Wine. It never creates an
// interface object (another header may declare them abstract), so it reads everything from
// member pointers. On the Itanium C++ ABI, which MinGW-w64 g++ follows as well, a pointer to a
// virtual member function holds 1 + the slot's byte offset (the ARM variant holds the offset and
// marks virtual functions in the low bit of the second word), and a pointer to a data member
// holds the member's byte offset.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "plugin/host_api.h"
#include "tests/support/vtable_slot.h"

namespace {

#if defined(_WIN32)
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

enum class Call { kHost, kRenderer, kNotChecked };

// Only 32-bit Windows has a convention to get wrong: engine and editor operations are
// __stdcall there, renderer and stream operations thiscall (no macro), and a mismatch corrupts
// the stack.
#if defined(_WIN32) && !defined(_WIN64)
template <typename MemberFunction>
struct IsStdcall : std::false_type {};
template <typename Result, typename Class, typename... Args>
struct IsStdcall<Result (__stdcall Class::*)(Args...)> : std::true_type {};
template <typename Result, typename Class, typename... Args>
struct IsStdcall<Result (__stdcall Class::*)(Args...) const> : std::true_type {};

template <typename MemberFunction>
Call ConventionOf(MemberFunction) {
    return IsStdcall<MemberFunction>::value ? Call::kHost : Call::kRenderer;
}
#else
template <typename MemberFunction>
Call ConventionOf(MemberFunction) {
    return Call::kNotChecked;
}
#endif

template <typename Field>
long OffsetOf(Field field) {
    static_assert(sizeof field == sizeof(std::ptrdiff_t), "Itanium data member pointer");
    std::ptrdiff_t offset;
    std::memcpy(&offset, &field, sizeof offset);
    return static_cast<long>(offset);
}

struct Operation {
    const char* name;
    long slot;
    Call convention;
    long linuxMacos;
    long windows;
    Call expectedConvention;
};

#define LW_OPERATION(Interface, Name, linuxMacos, windows, convention)                   \
    {                                                                                    \
#Interface "::" #Name, SlotOf(&Interface::Name), ConventionOf(&Interface::Name), \
            linuxMacos, windows, convention                                              \
    }

const Operation kOperations[] = {
    LW_OPERATION(IAGSEngine, RegisterScriptFunction, 2, 2, Call::kHost),
    LW_OPERATION(IAGSEngine, GetRawBitmapSurface, 9, 12, Call::kHost),
    LW_OPERATION(IAGSEngine, ReleaseBitmapSurface, 10, 13, Call::kHost),
    LW_OPERATION(IAGSEngine, GetBitmapDimensions, 16, 19, Call::kHost),
    LW_OPERATION(IAGSEngine, PrintDebugConsole, 48, 51, Call::kHost),
    LW_OPERATION(IAGSEngine, GetRawColorComponents, 53, 56, Call::kHost),
    LW_OPERATION(IAGSEngine, MakeRawColorPixel, 54, 57, Call::kHost),
    LW_OPERATION(IAGSEngine, IsRunningUnderDebugger, 83, 87, Call::kHost),
    LW_OPERATION(IAGSEngine, ReplaceFontRenderer, 86, 92, Call::kHost),
    LW_OPERATION(IAGSEngine, OpenFileStream, 92, 98, Call::kHost),
    LW_OPERATION(IAGSEditor, RegisterScriptHeader, 2, 2, Call::kHost),
    LW_OPERATION(IAGSEditor, UnregisterScriptHeader, 3, 3, Call::kHost),
    LW_OPERATION(IAGSFontRenderer, LoadFromDisk, 0, 0, Call::kRenderer),
    LW_OPERATION(IAGSFontRenderer, FreeMemory, 1, 1, Call::kRenderer),
    LW_OPERATION(IAGSFontRenderer, SupportsExtendedCharacters, 2, 2, Call::kRenderer),
    LW_OPERATION(IAGSFontRenderer, GetTextWidth, 3, 3, Call::kRenderer),
    LW_OPERATION(IAGSFontRenderer, GetTextHeight, 4, 4, Call::kRenderer),
    LW_OPERATION(IAGSFontRenderer, RenderText, 5, 5, Call::kRenderer),
    LW_OPERATION(IAGSFontRenderer, AdjustYCoordinateForFont, 6, 6, Call::kRenderer),
    LW_OPERATION(IAGSFontRenderer, EnsureTextValidForFont, 7, 7, Call::kRenderer),
    LW_OPERATION(IAGSStream, GetMode, 0, 0, Call::kRenderer),
    LW_OPERATION(IAGSStream, GetPath, 1, 1, Call::kRenderer),
    LW_OPERATION(IAGSStream, EOS, 2, 2, Call::kRenderer),
    LW_OPERATION(IAGSStream, GetError, 3, 3, Call::kRenderer),
    LW_OPERATION(IAGSStream, GetLength, 4, 4, Call::kRenderer),
    LW_OPERATION(IAGSStream, GetPosition, 5, 5, Call::kRenderer),
    LW_OPERATION(IAGSStream, Read, 6, 6, Call::kRenderer),
    LW_OPERATION(IAGSStream, ReadByte, 7, 7, Call::kRenderer),
    LW_OPERATION(IAGSStream, Write, 8, 8, Call::kRenderer),
    LW_OPERATION(IAGSStream, WriteByte, 9, 9, Call::kRenderer),
    LW_OPERATION(IAGSStream, Seek, 10, 10, Call::kRenderer),
    LW_OPERATION(IAGSStream, Flush, 11, 11, Call::kRenderer),
    LW_OPERATION(IAGSStream, Close, 12, 12, Call::kRenderer),
    LW_OPERATION(IAGSStream, Dispose, 13, 13, Call::kRenderer),
};

#undef LW_OPERATION

struct Field {
    const char* name;
    long offset;
    long expected;
};

const long kPointer = static_cast<long>(sizeof(void*));

const Field kFields[] = {
    {"IAGSEngine::version", OffsetOf(&IAGSEngine::version), kPointer},
    {"IAGSEngine::pluginId", OffsetOf(&IAGSEngine::pluginId), kPointer + 4},
    {"IAGSEditor::version", OffsetOf(&IAGSEditor::version), kPointer},
    {"IAGSEditor::pluginId", OffsetOf(&IAGSEditor::pluginId), kPointer + 4},
};

static_assert(sizeof(int32) == 4, "int32 is 32 bits");
static_assert(std::is_polymorphic<IAGSFontRenderer>::value &&
                  sizeof(IAGSFontRenderer) == sizeof(void*),
              "the renderer interface is a vtable pointer and nothing else");
static_assert(!std::has_virtual_destructor<IAGSFontRenderer>::value,
              "a virtual destructor would take slots the engine does not have");
static_assert(std::is_polymorphic<IAGSStream>::value && sizeof(IAGSStream) == sizeof(void*),
              "the stream interface is a vtable pointer and nothing else");
static_assert(!std::has_virtual_destructor<IAGSStream>::value,
              "a virtual destructor would take slots the engine does not have");

const char* ConventionName(Call convention) {
    return convention == Call::kHost ? "__stdcall" : "thiscall";
}

}  // namespace

int main() {
    int checked = 0;
    int wrong = 0;
    for (const Operation& op : kOperations) {
        const long expected = kWindows ? op.windows : op.linuxMacos;
        ++checked;
        if (op.slot != expected) {
            ++wrong;
            std::printf("%s: slot %ld, the engine's is %ld\n", op.name, op.slot, expected);
        }
        if (op.convention == Call::kNotChecked) continue;
        ++checked;
        if (op.convention != op.expectedConvention) {
            ++wrong;
            std::printf("%s: %s, the engine's is %s\n", op.name, ConventionName(op.convention),
                        ConventionName(op.expectedConvention));
        }
    }
    for (const Field& field : kFields) {
        ++checked;
        if (field.offset != field.expected) {
            ++wrong;
            std::printf("%s: offset %ld, the engine's is %ld\n", field.name, field.offset,
                        field.expected);
        }
    }
    std::printf("%s layout, %d-bit: %d checks, %d wrong\n", kWindows ? "Windows" : "Linux/macOS",
                static_cast<int>(sizeof(void*) * 8), checked, wrong);
    return wrong == 0 ? 0 : 1;
}
