// The game's folders as the tools stand them in: --data DIR for the game's package, --install
// DIR for the game's folder. The stand-in engine opens game paths in them for the plug-in
// (render, specimen), and check reads the same files through the same resolution.
#pragma once

#include <string>

#include "font/font_files.h"
#include "host/game_files.h"

struct GameFolders {
    std::string data;     // stands for the package ($DATA$/...); empty when not given
    std::string install;  // the game's folder ($INSTALLDIR$/...); empty when not given

    bool Given() const { return !data.empty() || !install.empty(); }
};

class CommandOptions;

// Declares --data and --install, which fill `folders`.
void DeclareGameFolders(CommandOptions& options, GameFolders* folders);

// Throws ToolError when one of the folders given is no folder.
void CheckGameFolders(const GameFolders& folders);

// The local file behind a name: a local name as it stands, a game path as the stand-in engine
// resolves it in the folders (empty when it names no file there).
class GameFileMap {
  public:
    explicit GameFileMap(const GameFolders& folders);
    std::string LocalPath(const FileName& name) const;

  private:
    host::GameFiles files_;
};

// The plug-in's font files without the engine: game paths read from the file the engine would
// open, which gives the same bytes as its stream.
class MappedFontFiles final : public FontFiles {
  public:
    explicit MappedFontFiles(const GameFileMap& map) : map_(map) {}
    FontDescriptor* ReadDescriptor(const FileName& name, DescriptorFailure* failure) override;
    PageImage ReadPage(const FileName& name, const PageRoom& room) override;

  private:
    const GameFileMap& map_;
    LocalFontFiles local_;
};
