/*
 * Makes randomly named folders and keeps one as the process's current folder for an object's life.
 * The current folder is shared by the whole process, so nested objects must end in reverse order.
 */
#include "host/scratch_folder.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace host {

std::filesystem::path MakeUniqueFolder(const std::filesystem::path& parent,
                                       const std::string& prefix) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 pick(seed());
    // The array's size, 37, counts the closing zero: 37 - 2 = 35 is the last letter's index.
    std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix + "-";
        for (int i = 0; i < 6; ++i) name += kLetters[letter(pick)];
        const std::filesystem::path candidate = parent / std::filesystem::u8path(name);
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) return candidate;
        // A folder that exists gives false without an error, and the loop tries another name;
        // other failures would meet any name.
        if (error && error != std::errc::file_exists) break;
    }
    throw std::runtime_error("cannot make a folder " + prefix + "-XXXXXX in " + parent.u8string());
}

ScratchFolder::ScratchFolder(const std::string& prefix, const std::filesystem::path& base) {
    std::error_code error;
    std::filesystem::path parent = base;
    if (parent.empty() || !std::filesystem::is_directory(parent, error)) {
        parent = std::filesystem::temp_directory_path();
    }
    path_ = MakeUniqueFolder(parent, prefix);
    previous_ = std::filesystem::current_path(error);
    std::filesystem::current_path(path_, error);
    if (error) {
        // A constructor that throws gets no destructor call, so the folder is removed here.
        std::filesystem::remove_all(path_, error);
        throw std::runtime_error("cannot enter " + path_.u8string());
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Left first, because Windows does not remove a process's current folder.
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace host
