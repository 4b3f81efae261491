// The command holds every file name as UTF-8 text, as its command line gives them on every
// system (on Windows read from the wide command line and converted). A name becomes the
// system's path only here, so names with drive letters, backslashes and any letters reach the
// file system as they were typed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// The path a UTF-8 name stands for.
inline std::filesystem::path PathFromName(const std::string& name) {
    return std::filesystem::u8path(name);
}

// A path as UTF-8 text, for messages and for the names handed on.
inline std::string NameFromPath(const std::filesystem::path& path) { return path.u8string(); }

// fopen for a UTF-8 name (_wfopen on Windows, where fopen reads the name in the system's code
// page). Null when the file cannot be opened.
std::FILE* OpenFileByName(const std::string& name, const char* mode);

// The file's bytes, or false when it cannot be read.
bool ReadFileByName(const std::string& name, std::string* bytes);

// Writes the bytes as the whole file, made or replaced; false when it cannot.
bool WriteFileByName(const std::string& name, const std::string& bytes);
