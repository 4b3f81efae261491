#include "descriptor/named_file.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <cstring>
#endif

#if defined(_WIN32)
namespace {

bool HasNonAscii(const char* text) {
    for (; *text != '\0'; ++text) {
        if (static_cast<unsigned char>(*text) >= 0x80) return true;
    }
    return false;
}

// The name as UTF-16, in memory the caller frees; null when it is not valid UTF-8 or memory
// runs out.
wchar_t* WideName(const char* name) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
    if (length <= 0) return nullptr;
    auto* wide = static_cast<wchar_t*>(std::malloc(sizeof(wchar_t) * static_cast<size_t>(length)));
    if (wide == nullptr) return nullptr;
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide, length) != length) {
        std::free(wide);
        return nullptr;
    }
    return wide;
}

}  // namespace
#endif

extern "C" FILE* open_named_file(const char* name, const char* mode) {
    if (name == nullptr || mode == nullptr) return nullptr;
#if defined(_WIN32)
    if (HasNonAscii(name)) {
        if (wchar_t* wide = WideName(name)) {
            wchar_t wideMode[8] = {};
            for (size_t i = 0; i + 1 < sizeof wideMode / sizeof *wideMode && mode[i] != '\0'; ++i) {
                wideMode[i] = static_cast<wchar_t>(mode[i]);
            }
            FILE* file = _wfopen(wide, wideMode);
            std::free(wide);
            // Bytes that only look like UTF-8 may still be a name in the system's code page.
            if (file != nullptr) return file;
        }
    }
#endif
    return fopen(name, mode);
}
