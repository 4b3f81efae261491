#include "host/editor_session.h"

#include <utility>

namespace host {

std::unique_ptr<EditorSession> EditorSession::Start(const std::string& libraryPath,
                                                    std::string* error) {
    std::unique_ptr<PluginLibrary> library = PluginLibrary::Open(libraryPath, error);
    if (library == nullptr) return nullptr;
    if (library->AGS_EditorStartup == nullptr) {
        if (error != nullptr) *error = libraryPath + " has no AGS_EditorStartup";
        return nullptr;
    }
    std::unique_ptr<EditorSession> session(new EditorSession());
    session->editor_ = std::make_unique<StandInEditor>();
    session->library_ = std::move(library);
    const int result = session->library_->AGS_EditorStartup(session->editor_.get());
    if (result != 0) {
        // Refused: the library is unloaded without a shutdown, as nothing was started.
        if (error != nullptr) {
            *error = "AGS_EditorStartup of " + libraryPath + " returned " + std::to_string(result);
        }
        // The session's destructor runs on the return below and calls Shutdown; with library_
        // already null it leaves at once, so AGS_EditorShutdown is not called after a refused
        // start.
        session->library_.reset();
        return nullptr;
    }
    return session;
}

EditorSession::~EditorSession() { Shutdown(); }

void EditorSession::Shutdown() {
    if (library_ == nullptr) return;
    if (library_->AGS_EditorShutdown != nullptr) library_->AGS_EditorShutdown();
    // A null library_ marks the session as shut down. editor_ stays, so its records can still be
    // read.
    library_.reset();
}

}  // namespace host
