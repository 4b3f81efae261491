// A plug-in library run by the stand-in engine, from start-up to shutdown.
#pragma once

#include <memory>
#include <string>

#include "host/engine.h"
#include "host/plugin_library.h"

namespace host {

class EngineSession {
  public:
    // Loads the library and calls its AGS_EngineStartup with the session's engine: the given
    // one, or a plain StandInEngine when engine is null. Answers null, with the reason in
    // *error, when the library cannot be loaded or is no engine plug-in.
    static std::unique_ptr<EngineSession> Start(const std::string& libraryPath, std::string* error,
                                                std::unique_ptr<StandInEngine> engine = nullptr);
    ~EngineSession();  // shuts down
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    StandInEngine& engine() { return *engine_; }
    // The renderer the plug-in installed for the font number, or null.
    IAGSFontRenderer* renderer(int fontNumber) const { return engine_->RendererFor(fontNumber); }
    // Null once shut down.
    PluginLibrary* library() { return library_.get(); }

    // As the engine ends a game: FreeMemory for every font number a renderer is installed for,
    // then AGS_EngineShutdown, then the library is unloaded. A second call does nothing.
    void Shutdown();

  private:
    EngineSession() = default;

    std::unique_ptr<StandInEngine> engine_;   // outlives the library
    std::unique_ptr<PluginLibrary> library_;  // null once shut down
};

}  // namespace host
