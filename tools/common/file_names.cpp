/*
 * Opens, reads and writes whole files under UTF-8 names, with the Windows difference kept inside
 * OpenFileByName and PathFromName.
 */
#include "tools/common/file_names.h"

#include <fstream>
#include <iterator>

std::FILE* OpenFileByName(const std::string& name, const char* mode) {
#if defined(_WIN32)
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(PathFromName(name).c_str(), wideMode.c_str());
#else
    return std::fopen(name.c_str(), mode);
#endif
}

bool WriteFileByName(const std::string& name, const std::string& bytes) {
    std::FILE* out = OpenFileByName(name, "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Closing comes first so that the file is closed after a short write too, and a failed flush
    // counts as failure.
    return std::fclose(out) == 0 && written;
}

bool ReadFileByName(const std::string& name, std::string* bytes) {
    std::ifstream in(PathFromName(name), std::ios::binary);
    if (!in) return false;
    // Replaces what the string held; when the file does not open, the string is left alone.
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
