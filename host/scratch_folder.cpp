#include "host/scratch_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace host {

ScratchFolder::ScratchFolder(const std::string& prefix, const std::filesystem::path& base) {
    std::error_code error;
    std::filesystem::path parent = base;
    if (parent.empty() || !std::filesystem::is_directory(parent, error)) {
        parent = std::filesystem::temp_directory_path();
    }
    std::string pattern = (parent / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    path_ = pattern;
    previous_ = std::filesystem::current_path(error);
    std::filesystem::current_path(path_, error);
    if (error) {
        std::filesystem::remove_all(path_, error);
        throw std::runtime_error("cannot enter " + pattern);
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace host
