#include "tools/common/game_folders.h"

#include <filesystem>
#include <system_error>

#include "tools/common/tool_error.h"

const char kGameFoldersHelp[] =
    "  --data DIR             the folder that stands for the game's package: $DATA$/NAME is\n"
    "                         opened through the engine, which finds NAME in DIR ignoring\n"
    "                         letter case\n"
    "  --install DIR          the game's folder: $INSTALLDIR$/NAME is DIR/NAME, and a plain\n"
    "                         FONT not found here is looked for there, as are its pages\n";

GameFolders GameFoldersOption(const CommandLine& line) {
    GameFolders folders{line.Value("--data"), line.Value("--install")};
    std::error_code error;
    for (const std::string* folder : {&folders.data, &folders.install}) {
        if (!folder->empty() && !std::filesystem::is_directory(*folder, error)) {
            throw ToolError(*folder + " is no folder");
        }
    }
    return folders;
}

GameFileMap::GameFileMap(const GameFolders& folders) {
    files_.dataFolder = folders.data;
    files_.installFolder = folders.install;
}

std::string GameFileMap::LocalPath(const FileName& name) const {
    if (name.route == FileRoute::kLocal) return name.path;
    return files_.Resolve(name.path).string();
}

FontDescriptor* MappedFontFiles::ReadDescriptor(const FileName& name) {
    const std::string path = map_.LocalPath(name);
    if (path.empty()) return nullptr;
    return local_.ReadDescriptor(FileName{FileRoute::kLocal, path});
}

PageImage MappedFontFiles::ReadPage(const FileName& name) {
    const std::string path = map_.LocalPath(name);
    if (path.empty()) return PageImage{0, 0, 0, nullptr};
    return local_.ReadPage(FileName{FileRoute::kLocal, path});
}
