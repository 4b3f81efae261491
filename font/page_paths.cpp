/*
 * Builds ordered lists of names to try and opens none of them. DescriptorCandidates pairs each
 * descriptor location with a PageLookup, and that lookup is later handed with a page's value to
 * PageCandidates, which expands it into routed file names. The lists are made by plain string
 * joining, so folders must carry their trailing separator.
 */
#include "font/page_paths.h"

#include <algorithm>
#include <cstring>

std::string PageFileName(const char* value) {
    const size_t length = std::strlen(value);
    // The length test keeps a lone quote from serving as both ends, where length - 2 would wrap
    // around; a value of two quotes gives an empty name.
    if (length >= 2 && value[0] == '"' && value[length - 1] == '"') {
        return std::string(value + 1, length - 2);
    }
    return std::string(value, length);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string LastComponent(const std::string& name) {
    const size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::vector<std::string> PageCandidates(const std::string& basePath,
                                        const std::string& descriptorPath, const char* value) {
    std::vector<std::string> candidates;
    if (value == nullptr) return candidates;
    auto add = [&candidates](std::string path) {
        if (std::find(candidates.begin(), candidates.end(), path) == candidates.end()) {
            candidates.push_back(std::move(path));
        }
    };
    const std::string name = PageFileName(value);
    const std::string folder = FolderOf(descriptorPath);
    add(basePath + name);
    if (!folder.empty()) add(folder + name);
    const std::string last = LastComponent(name);
    // Runs even when the folder is empty: for descriptor "title.fnt" and page "C:\Fonts\a.png" it
    // adds plain "a.png".
    if (!last.empty()) add(folder + last);
    return candidates;
}

std::vector<FileName> PageCandidates(const PageLookup& lookup, const char* value) {
    std::vector<FileName> candidates;
    if (value == nullptr) return candidates;
    auto add = [&candidates](FileRoute route, std::string path) {
        FileName name{route, std::move(path)};
        // Route and path are compared together, so one path may be listed once for each route.
        if (std::find(candidates.begin(), candidates.end(), name) == candidates.end()) {
            candidates.push_back(std::move(name));
        }
    };
    if (lookup.local) {
        for (std::string& path : PageCandidates(lookup.basePath, lookup.descriptorPath, value)) {
            add(FileRoute::kLocal, std::move(path));
        }
    }
    if (lookup.game) {
        // An empty name would name the folder itself.
        const std::string name = PageFileName(value);
        if (!name.empty()) add(FileRoute::kGame, lookup.gameFolder + name);
        const std::string last = LastComponent(name);
        if (!last.empty()) add(FileRoute::kGame, lookup.gameFolder + last);
    }
    return candidates;
}

namespace {

// The game's folder, as the host resolves it.
const char kInstallFolder[] = "$INSTALLDIR$/";

// pages.local stays false, so pages of a descriptor found this way get the game steps alone.
DescriptorCandidate GameDescriptor(const std::string& path) {
    DescriptorCandidate candidate{FileName{FileRoute::kGame, path}, PageLookup()};
    candidate.pages.game = true;
    candidate.pages.gameFolder = FolderOf(path);
    return candidate;
}

}  // namespace

bool IsGamePath(const char* name) { return name != nullptr && name[0] == '$'; }

std::vector<DescriptorCandidate> DescriptorCandidates(const std::string& basePath, const char* name,
                                                      bool gamePaths) {
    std::vector<DescriptorCandidate> candidates;
    if (name == nullptr) return candidates;
    if (IsGamePath(name)) {
        // basePath plays no part here, and without gamePaths the list is empty.
        if (gamePaths) candidates.push_back(GameDescriptor(name));
        return candidates;
    }
    DescriptorCandidate local{FileName{FileRoute::kLocal, basePath + name}, PageLookup()};
    local.pages.local = true;
    local.pages.basePath = basePath;
    // Copied before the move below empties local.
    local.pages.descriptorPath = local.descriptor.path;
    local.pages.game = gamePaths;
    // Built from name, not basePath: "fonts/title.fnt" gives "$INSTALLDIR$/fonts/" under any base.
    // It is set even when game is false, as PageCandidates then ignores it.
    local.pages.gameFolder = kInstallFolder + FolderOf(name);
    candidates.push_back(std::move(local));
    if (gamePaths) candidates.push_back(GameDescriptor(kInstallFolder + std::string(name)));
    return candidates;
}
