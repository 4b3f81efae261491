// A plug-in library run by the stand-in editor, from start-up to shutdown.
#pragma once

#include <memory>
#include <string>

#include "host/editor.h"
#include "host/plugin_library.h"

namespace host {

class EditorSession {
  public:
    // Loads the library and calls its AGS_EditorStartup with the session's editor. Answers
    // null, with the reason in *error, when the library cannot be loaded, has no
    // AGS_EditorStartup, or its start-up does not return 0.
    static std::unique_ptr<EditorSession> Start(const std::string& libraryPath, std::string* error);
    ~EditorSession();  // shuts down
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    StandInEditor& editor() { return *editor_; }
    PluginLibrary* library() { return library_.get(); }  // null once shut down

    // AGS_EditorShutdown, then the library is unloaded. A second call does nothing.
    void Shutdown();

  private:
    EditorSession() = default;

    std::unique_ptr<StandInEditor> editor_;   // outlives the library
    std::unique_ptr<PluginLibrary> library_;  // null once shut down
};

}  // namespace host
