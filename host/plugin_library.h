// A plug-in library loaded the way the engine loads one: by file name, lazily bound, and
// refused when it lacks the two entry points every engine plug-in has.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plugin/host_api.h"

namespace host {

class PluginLibrary {
  public:
    // Loads the library, or answers null with the reason in *error (when error is not null).
    static std::unique_ptr<PluginLibrary> Open(const std::string& path, std::string* error);
    ~PluginLibrary();  // unloads
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Any exported symbol, or null.
    void* Symbol(const char* name) const;
    const std::string& path() const { return path_; }

    // The entry points, bound at Open; null when the library does not export one.
    // AGS_PluginV2 and AGS_EngineStartup are never null: Open refuses such a library.
    int (*AGS_PluginV2)() = nullptr;
    const char* (*AGS_GetPluginName)() = nullptr;
    int (*AGS_EditorStartup)(IAGSEditor* editor) = nullptr;
    void (*AGS_EditorShutdown)() = nullptr;
    void (*AGS_EditorProperties)(HWND parent) = nullptr;
    int (*AGS_EditorSaveGame)(char* buffer, int bufferSize) = nullptr;
    void (*AGS_EditorLoadGame)(char* buffer, int bufferSize) = nullptr;
    void (*AGS_EngineStartup)(IAGSEngine* engine) = nullptr;
    void (*AGS_EngineShutdown)() = nullptr;
    intptr_t (*AGS_EngineOnEvent)(int event, intptr_t data) = nullptr;

  private:
    PluginLibrary() = default;
    template <typename Function>
    void Bind(const char* name, Function* function) const;

    void* handle_ = nullptr;  // the system's handle; owned, released by the destructor
    std::string path_;
};

}  // namespace host
