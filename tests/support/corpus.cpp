/*
 * Lists the font descriptors that lie one folder deep under each corpus root. CorpusFonts walks
 * the roots in the order CorpusRoots gives, and each call reads the environment and the folders
 * afresh.
 */
#include "support/corpus.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusRoots() {
    std::vector<fs::path> roots = {LETTERWICK_CORPUS_DIR};
    const char* extra = std::getenv("LETTERWICK_EXTRA_CORPUS");
    // An empty variable counts as unset, so it cannot switch off the folder the build names.
    if (extra == nullptr || *extra == '\0') extra = LETTERWICK_EXTRA_CORPUS_DIR;
    if (*extra != '\0') roots.emplace_back(extra);
    return roots;
}

std::vector<CorpusFont> CorpusFonts() {
    std::vector<CorpusFont> fonts;
    for (const fs::path& root : CorpusRoots()) {
        std::vector<CorpusFont> found;
        for (const fs::directory_entry& folder : fs::directory_iterator(root)) {
            if (!folder.is_directory()) continue;
            for (const fs::directory_entry& file : fs::directory_iterator(folder.path())) {
                const fs::path extension = file.path().extension();
                if (extension != ".fnt" && extension != ".txt") continue;
                found.push_back({folder.path().filename().string(), folder.path(), file.path()});
            }
        }
        // Checked root by root, so fonts in the first cannot hide an empty second.
        if (found.empty()) throw std::runtime_error("no fonts in " + root.string());
        // directory_iterator promises no order; sorting by path makes runs repeatable.
        std::sort(found.begin(), found.end(), [](const CorpusFont& a, const CorpusFont& b) {
            return a.descriptor < b.descriptor;
        });
        fonts.insert(fonts.end(), found.begin(), found.end());
    }
    return fonts;
}

}  // namespace testing_support
