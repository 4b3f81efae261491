// The built plug-in run by the stand-in engine, as the commands that draw through it use it:
// started once, fonts loaded with SetBMFont, drawn with the renderer it installs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/engine_session.h"
#include "tools/common/game_folders.h"

class CommandOptions;

// Declares --plugin PATH, which fills `path`.
void DeclarePluginOption(CommandOptions& options, std::string* path);

// The library --plugin named (`given`, when not empty), else the plug-in built with this
// command: beside the executable when installed together, in Linux/lib64/ beside it as the
// release package lays them out, else where the build put it. Throws ToolError when none is
// known.
std::string PluginPath(const std::string& given);

class PluginSession {
  public:
    // Loads the plug-in into a stand-in engine that prints the plug-in's console lines on
    // stderr. `underDebugger` is IsRunningUnderDebugger's answer. Throws ToolError.
    PluginSession(const std::string& pluginPath, bool underDebugger,
                  const GameFolders& folders = GameFolders());
    ~PluginSession();
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    // A game script's SetBMFont(file, fontNumber), and the renderer the plug-in installed for
    // it. `echoConsole` false keeps the console lines of this load off stderr. Throws ToolError
    // naming `shownName` when the plug-in installed none.
    IAGSFontRenderer& LoadFont(const std::string& file, int fontNumber,
                               const std::string& shownName, bool echoConsole = true);

    // A game script's call of one of the plug-in's other script functions, such as
    // SetBMFontSmoothing(fontNumber, true). Throws ToolError when the plug-in registered none
    // of that name.
    void CallScript(const std::string& function, intptr_t first, intptr_t second);

    // The file the last LoadFont read its descriptor from: the file behind the engine stream
    // it was read from, when the plug-in said so on the console, else `localPath`.
    std::string DescriptorFile(const std::string& localPath) const;

    // As the engine ends a game; the renderers are gone afterwards.
    void Shutdown();

  private:
    class ConsoleEngine;

    ConsoleEngine* engine_;           // owned by session_
    std::string streamedDescriptor_;  // the last load's, when it came through the engine
    std::unique_ptr<host::EngineSession> session_;
};
