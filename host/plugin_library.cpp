/*
 * Loads a plug-in library through the system's loader and binds its entry points by name, behind
 * one set of helpers for Windows and one for the other systems. Open loads the file, hands the
 * handle to a new object, fills the function pointers through Bind and Symbol, then checks the two
 * required ones. The object owns the handle, so the pointers are good only while it lives.
 */
#include "host/plugin_library.h"

#include <cstring>
#include <filesystem>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
}

#if defined(_WIN32)
// The name is UTF-8, as every file name the host and the tool hold; the wide call takes any
// letter, where LoadLibraryA would take only those of the system's code page.
void* LoadByName(const std::string& path, std::string* reason) {
    HMODULE module = LoadLibraryW(std::filesystem::u8path(path).c_str());
    if (module == nullptr) *reason = "LoadLibrary failed, error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(module);
}
void* FindSymbol(void* handle, const char* name) {
    FARPROC address = GetProcAddress(static_cast<HMODULE>(handle), name);
    void* symbol = nullptr;
    std::memcpy(&symbol, &address, sizeof symbol);
    return symbol;
}
void Unload(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
void* LoadByName(const std::string& path, std::string* reason) {
    // RTLD_LAZY puts off resolving functions until their first call, so a library that refers to a
    // missing function can still load.
    void* handle = dlopen(path.c_str(), RTLD_LAZY);
    if (handle == nullptr) {
        // dlerror clears its message as it answers, so it is called once and the result kept; a
        // second call would give null.
        const char* text = dlerror();
        *reason = text != nullptr ? text : "dlopen failed";
    }
    return handle;
}
void* FindSymbol(void* handle, const char* name) { return dlsym(handle, name); }
void Unload(void* handle) { dlclose(handle); }
#endif

}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::Open(const std::string& path, std::string* error) {
    std::string reason;
    void* handle = LoadByName(path, &reason);
    if (handle == nullptr) {
        SetError(error, "cannot load " + path + ": " + reason);
        return nullptr;
    }
    // The constructor is private, out of make_unique's reach. The handle is stored at once, so
    // that each return below unloads the library through the destructor.
    std::unique_ptr<PluginLibrary> library(new PluginLibrary());
    library->handle_ = handle;
    library->path_ = path;

    // A name the library lacks leaves its pointer null and stops nothing here; only the two checks
    // below refuse a library.
    library->Bind("AGS_PluginV2", &library->AGS_PluginV2);
    library->Bind("AGS_GetPluginName", &library->AGS_GetPluginName);
    library->Bind("AGS_EditorStartup", &library->AGS_EditorStartup);
    library->Bind("AGS_EditorShutdown", &library->AGS_EditorShutdown);
    library->Bind("AGS_EditorProperties", &library->AGS_EditorProperties);
    library->Bind("AGS_EditorSaveGame", &library->AGS_EditorSaveGame);
    library->Bind("AGS_EditorLoadGame", &library->AGS_EditorLoadGame);
    library->Bind("AGS_EngineStartup", &library->AGS_EngineStartup);
    library->Bind("AGS_EngineShutdown", &library->AGS_EngineShutdown);
    library->Bind("AGS_EngineOnEvent", &library->AGS_EngineOnEvent);

    // The engine takes a library without these two for no plug-in of its kind.
    if (library->AGS_PluginV2 == nullptr) {
        SetError(error, path + " is no engine plug-in: it has no AGS_PluginV2");
        return nullptr;
    }
    if (library->AGS_EngineStartup == nullptr) {
        SetError(error, path + " is no engine plug-in: it has no AGS_EngineStartup");
        return nullptr;
    }
    return library;
}

PluginLibrary::~PluginLibrary() {
    if (handle_ != nullptr) Unload(handle_);
}

void* PluginLibrary::Symbol(const char* name) const {
    // On Linux a null handle is RTLD_DEFAULT, with which dlsym would search the whole program
    // instead of this library.
    if (handle_ == nullptr || name == nullptr) return nullptr;
    return FindSymbol(handle_, name);
}

// Copied, not cast: ISO C++ has no conversion from an object pointer to a function pointer.
template <typename Function>
void PluginLibrary::Bind(const char* name, Function* function) const {
    // The copy below writes sizeof(void*) bytes into *function, so a narrower pointer type would
    // be overrun.
    static_assert(sizeof(Function) == sizeof(void*), "function pointers as wide as void*");
    void* symbol = Symbol(name);
    std::memcpy(function, &symbol, sizeof symbol);
}

}  // namespace host
