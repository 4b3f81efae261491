/*
 * Puts test fixtures on disk and draws the rectangles of their page images. Both writers make the
 * parent folders first and throw rather than return an error.
 */
#include "support/scratch.h"

#include <fstream>
#include <stdexcept>

#include "host/png_write.h"

namespace testing_support {

void WriteFile(const std::filesystem::path& path, const std::string& contents) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends as given on Windows.
    std::ofstream out(path, std::ios::binary);
    out.write(contents.data(), std::streamsize(contents.size()));
    // This also catches a failed open.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Nothing is clipped, so the rectangle must lie within the page.
void Page::FillRect(int x, int y, int w, int h, uint8_t value) {
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            for (int c = 0; c < channels; ++c) at(column, row)[c] = value;
        }
    }
}

void WritePng(const std::filesystem::path& path, const Page& page) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    // The last argument is the row stride: rows are packed without gaps.
    if (!write_png_file(path.string().c_str(), page.width, page.height, page.channels,
                        page.pixels.data(), page.width * page.channels)) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace testing_support
