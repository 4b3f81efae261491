#include "font/page_paths.h"

#include <algorithm>
#include <cstring>

std::string PageFileName(const char* value) {
    const size_t length = std::strlen(value);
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
    if (!last.empty()) add(folder + last);
    return candidates;
}
