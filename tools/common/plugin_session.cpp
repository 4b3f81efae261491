#include "tools/common/plugin_session.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "tools/common/command_options.h"
#include "tools/common/tool_error.h"

#if defined(_WIN32)
// NOGDI: windows.h would declare its own BITMAP (a GDI record) beside the host's opaque one.
#define WIN32_LEAN_AND_MEAN
#define NOGDI
#include <windows.h>
#endif

#ifndef LETTERWICK_PLUGIN_PATH
#define LETTERWICK_PLUGIN_PATH ""
#endif

// The stand-in engine, with the plug-in's console lines shown as they come.
class PluginSession::ConsoleEngine : public host::StandInEngine {
  public:
    void LW_HOSTCALL PrintDebugConsole(const char* text) override {
        host::StandInEngine::PrintDebugConsole(text);
        if (echo) std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
    }

    bool echo = true;
};

namespace {

// The running program's own file, or an empty path when the system does not say.
std::filesystem::path OwnProgram() {
#if defined(_WIN32)
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) return std::filesystem::path(name.substr(0, length));
        name.resize(name.size() * 2);
    }
#else
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
#endif
}

// Where the package puts the library beside the command: on Windows the 64-bit DLL is in x64/
// (the one beside the exe is the 32-bit DLL for the editor), on Linux in Linux/lib64/.
#if defined(_WIN32)
const char* const kPackagedLibraries[] = {"x64/AGSLetterwick.dll", "AGSLetterwick.dll"};
#else
const char* const kPackagedLibraries[] = {"libagsletterwick.so", "Linux/lib64/libagsletterwick.so"};
#endif

}  // namespace

void DeclarePluginOption(CommandOptions& options, std::string* path) {
    options.Value("--plugin", "PATH", path,
                  "the plug-in library to load (default: the one built with this command)");
}

std::string PluginPath(const std::string& given) {
    if (!given.empty()) return given;
    std::error_code error;
    const std::filesystem::path self = OwnProgram();
    if (!self.empty()) {
        for (const char* relative : kPackagedLibraries) {
            const std::filesystem::path candidate = self.parent_path() / relative;
            if (std::filesystem::is_regular_file(candidate, error)) return candidate.u8string();
        }
    }
    const std::string built = LETTERWICK_PLUGIN_PATH;
    if (built.empty()) throw ToolError("no plug-in library known: give --plugin PATH");
    return built;
}

PluginSession::PluginSession(const std::string& pluginPath, bool underDebugger,
                             const GameFolders& folders) {
    auto engine = std::make_unique<ConsoleEngine>();
    engine->underDebugger = underDebugger;
    engine->files.dataFolder = std::filesystem::u8path(folders.data);
    engine->files.installFolder = std::filesystem::u8path(folders.install);
    engine_ = engine.get();
    std::string reason;
    session_ = host::EngineSession::Start(pluginPath, &reason, std::move(engine));
    if (!session_) throw ToolError("cannot start the plug-in " + pluginPath + ": " + reason);
}

PluginSession::~PluginSession() = default;

IAGSFontRenderer& PluginSession::LoadFont(const std::string& file, int fontNumber,
                                          const std::string& shownName, bool echoConsole) {
    engine_->echo = echoConsole;
    const size_t linesBefore = engine_->console.size();
    const size_t streamsBefore = engine_->files.streams.size();
    session_->engine().SetBMFont(file.c_str(), fontNumber);
    engine_->echo = true;
    // A descriptor read through the engine is announced by a second "Loading" line, printed
    // once its stream opened and before any page's.
    streamedDescriptor_.clear();
    if (engine_->console.size() >= linesBefore + 2 &&
        engine_->console[linesBefore + 1].rfind("Loading ", 0) == 0 &&
        engine_->files.streams.size() > streamsBefore) {
        streamedDescriptor_ = engine_->files.streams[streamsBefore]->file.u8string();
    }
    IAGSFontRenderer* renderer = session_->renderer(fontNumber);
    if (renderer == nullptr) throw ToolError("the plug-in could not load " + shownName);
    return *renderer;
}

void PluginSession::CallScript(const std::string& function, intptr_t first, intptr_t second) {
    if (!session_->engine().CallScript(function, first, second)) {
        throw ToolError("the plug-in has no script function " + function);
    }
}

std::string PluginSession::DescriptorFile(const std::string& localPath) const {
    return streamedDescriptor_.empty() ? localPath : streamedDescriptor_;
}

void PluginSession::Shutdown() { session_->Shutdown(); }
