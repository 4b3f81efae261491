/*
 * Checks the game's folders and maps font file names into them. MappedFontFiles first asks
 * GameFileMap for a local path, then passes that path to LocalFontFiles under the local route, so
 * descriptors and pages are resolved alike.
 */
#include "tools/common/game_folders.h"

#include <filesystem>
#include <system_error>

#include "tools/common/command_options.h"
#include "tools/common/tool_error.h"

void DeclareGameFolders(CommandOptions& options, GameFolders* folders) {
    options.Value("--data", "DIR", &folders->data,
                  "the folder that stands for the game's package: $DATA$/NAME is opened "
                  "through the engine, which finds NAME in DIR ignoring letter case");
    options.Value("--install", "DIR", &folders->install,
                  "the game's folder: $INSTALLDIR$/NAME is DIR/NAME, and a plain FONT not found "
                  "here is looked for there, as are its pages");
}

void CheckGameFolders(const GameFolders& folders) {
    std::error_code error;
    for (const std::string* folder : {&folders.data, &folders.install}) {
        // An empty string means the option was not given and is passed over. A folder that cannot
        // be queried counts as no folder, since the error code overload returns false rather than
        // throwing.
        if (!folder->empty() &&
            !std::filesystem::is_directory(std::filesystem::u8path(*folder), error)) {
            throw ToolError(*folder + " is no folder");
        }
    }
}

GameFileMap::GameFileMap(const GameFolders& folders) {
    files_.dataFolder = std::filesystem::u8path(folders.data);
    files_.installFolder = std::filesystem::u8path(folders.install);
}

std::string GameFileMap::LocalPath(const FileName& name) const {
    if (name.route == FileRoute::kLocal) return name.path;
    return files_.Resolve(name.path).generic_u8string();  // '/' on every system, as shown
}

FontDescriptor* MappedFontFiles::ReadDescriptor(const FileName& name, DescriptorFailure* failure) {
    const std::string path = map_.LocalPath(name);
    // An empty path means the name resolved to no file; the result is then null and failure is
    // left untouched.
    if (path.empty()) return nullptr;
    return local_.ReadDescriptor(FileName{FileRoute::kLocal, path}, failure);
}

PageImage MappedFontFiles::ReadPage(const FileName& name, const PageRoom& room) {
    const std::string path = map_.LocalPath(name);
    // The same case for a page: an image of zero size with null pixels.
    if (path.empty()) return PageImage{0, 0, 0, nullptr};
    return local_.ReadPage(FileName{FileRoute::kLocal, path}, room);
}
