// Test support: the real fonts the corpus tests run over.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct CorpusFont {
    std::string name;                  // the font's folder name, e.g. "gdx-multipage"
    std::filesystem::path folder;      // where its pages lie
    std::filesystem::path descriptor;  // its .fnt or .txt file
};

// The folders of fonts, one font per sub-folder: the project's own tests/corpus first, then the
// folder named by LETTERWICK_EXTRA_CORPUS (the environment variable when set and not empty,
// else the CMake cache variable of that name), if any.
std::vector<std::filesystem::path> CorpusRoots();

// Every descriptor (.fnt, .txt) of every font under CorpusRoots(), sorted within each root.
// Throws when a root cannot be listed or holds no font, so a corpus that went missing fails the
// test instead of passing it with nothing to test.
std::vector<CorpusFont> CorpusFonts();

}  // namespace testing_support
