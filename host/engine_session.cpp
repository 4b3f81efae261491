#include "host/engine_session.h"

#include <utility>

namespace host {

std::unique_ptr<EngineSession> EngineSession::Start(const std::string& libraryPath,
                                                    std::string* error,
                                                    std::unique_ptr<StandInEngine> engine) {
    std::unique_ptr<PluginLibrary> library = PluginLibrary::Open(libraryPath, error);
    if (library == nullptr) return nullptr;
    std::unique_ptr<EngineSession> session(new EngineSession());
    // The engine is in place before start-up, as the plug-in calls back into it from there.
    session->engine_ = engine != nullptr ? std::move(engine) : std::make_unique<StandInEngine>();
    session->library_ = std::move(library);
    session->library_->AGS_EngineStartup(session->engine_.get());
    return session;
}

EngineSession::~EngineSession() { Shutdown(); }

void EngineSession::Shutdown() {
    if (library_ == nullptr) return;
    // Renderers are objects of the plug-in, so FreeMemory has to come while its library is still
    // loaded. One installed for two font numbers is called twice, once with each number.
    for (const auto& entry : engine_->renderers) {
        if (entry.second != nullptr) entry.second->FreeMemory(entry.first);
    }
    // The renderers die with the plug-in: nothing may reach them once it is gone.
    engine_->renderers.clear();
    if (library_->AGS_EngineShutdown != nullptr) library_->AGS_EngineShutdown();
    // Null from here on, which makes a second Shutdown return at once; engine_ and its records
    // remain readable.
    library_.reset();
}

}  // namespace host
