// A game's folder for a while: a new empty folder that is the current folder for the object's
// life, as a game's folder is for the engine (the plug-in opens its fonts relative to it), and
// that is removed with everything in it afterwards. The tests, the benchmarks and the fuzz
// targets write their fonts into one.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// A new folder inside parent named prefix-XXXXXX, made by this call and by no one else, as
// mkdtemp makes one but on every system: a name that exists already is passed over. Throws
// std::runtime_error when none can be made.
std::filesystem::path MakeUniqueFolder(const std::filesystem::path& parent,
                                       const std::string& prefix);

class ScratchFolder {
  public:
    // Made inside `base`, or the system's temporary folder when base is empty or not a
    // folder; its name starts with `prefix`. Throws std::runtime_error when it cannot be made
    // or entered.
    explicit ScratchFolder(const std::string& prefix = "letterwick",
                           const std::filesystem::path& base = {});
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

}  // namespace host
