#include "support/scratch.h"

#include <stb_image_write.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testing_support {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "letterwick-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& path, const std::string& contents) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(contents.data(), std::streamsize(contents.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void Page::FillRect(int x, int y, int w, int h, uint8_t value) {
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            for (int c = 0; c < channels; ++c) at(column, row)[c] = value;
        }
    }
}

void WritePng(const std::filesystem::path& path, const Page& page) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    if (!stbi_write_png(path.string().c_str(), page.width, page.height, page.channels,
                        page.pixels.data(), page.width * page.channels)) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace testing_support
