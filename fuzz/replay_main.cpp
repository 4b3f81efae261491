// Runs a fuzz target over saved inputs, without libFuzzer: each argument is a file or a folder
// of files, and every file is handed to the target once, in name order. This is how ctest
// replays the seed corpus and every saved finding in an ordinary build.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void Collect(const std::filesystem::path& path, std::vector<std::filesystem::path>* files) {
    std::error_code error;
    // A target with no saved findings yet has no folder of them.
    if (!std::filesystem::exists(path, error)) return;
    if (!std::filesystem::is_directory(path, error)) {
        files->push_back(path);
        return;
    }
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        if (entry.is_regular_file(error)) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    files->insert(files->end(), found.begin(), found.end());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    // Absolute paths: a target may change the working folder on its first input.
    for (int i = 1; i < argc; ++i) Collect(std::filesystem::absolute(argv[i]), &files);
    for (const std::filesystem::path& file : files) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(file, &bytes)) {
            std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
            return 1;
        }
        // An exact-size copy, so that a read one past the input's end is caught.
        std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), input.get());
        std::fprintf(stderr, "%s\n", file.string().c_str());
        LLVMFuzzerTestOneInput(input.get(), bytes.size());
    }
    std::fprintf(stderr, "replayed %zu inputs\n", files.size());
    return files.empty() ? 1 : 0;
}
