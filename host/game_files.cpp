/*
 * Turns script paths into files on disk and serves them as in-memory streams that can misbehave on
 * demand. Open resolves the path, looks up a fault under the same path text, reads the whole file
 * and hands out a Stream. Each Stream shares a StreamRecord with the GameFiles object, where it
 * counts disposals and calls that come after them. Both objects live until the GameFiles object
 * goes, so a plug-in's late call on a disposed stream is counted instead of touching freed memory.
 */
#include "host/game_files.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

namespace {

const char kDataToken[] = "$DATA$";
const char kInstallToken[] = "$INSTALLDIR$";

// A text shorter than the prefix compares unequal, so no length check is needed. The match is
// case-sensitive: "$data$" is not the token.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Only A to Z change; the bytes of non-ASCII UTF-8 characters stay as they are.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::vector<std::string> Components(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    std::vector<std::string> parts;
    std::istringstream in(path);
    // A doubled or leading separator yields an empty part, which FindInPackage refuses, but a
    // trailing one does not: "fonts/" gives just "fonts".
    for (std::string part; std::getline(in, part, '/');) parts.push_back(part);
    return parts;
}

// A package has entries by name only: no empty, "." or ".." components.
fs::path FindInPackage(const fs::path& root, const std::string& relative) {
    const std::vector<std::string> parts = Components(relative);
    if (parts.empty()) return {};
    fs::path at = root;
    std::error_code error;
    for (const std::string& part : parts) {
        if (part.empty() || part == "." || part == "..") return {};
        fs::path found;
        // An exact name wins and ends the search. Otherwise the first match ignoring case is kept,
        // and the directory's order, which is unspecified, decides between several.
        for (const fs::directory_entry& entry : fs::directory_iterator(at, error)) {
            const std::string name = entry.path().filename().u8string();
            if (name == part) {
                found = entry.path();
                break;
            }
            if (found.empty() && Lower(name) == Lower(part)) found = entry.path();
        }
        // Going on below a plain file, as in "x.fnt/y", ends here, since it cannot be listed as a
        // directory.
        if (error || found.empty()) return {};
        at = found;
    }
    return fs::is_regular_file(at, error) ? at : fs::path();
}

std::string Contents(const fs::path& file) {
    // Binary mode keeps line ends from being translated, so the length matches the file's.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

class GameFiles::Stream final : public IAGSStream {
  public:
    Stream(StreamRecord* record, std::string path, std::string bytes, StreamFault fault)
        : record_(record), path_(std::move(path)), bytes_(std::move(bytes)), fault_(fault) {
        if (fault_ == StreamFault::kShortRead || fault_ == StreamFault::kReadError) {
            // Rounded down: of a 9-byte file Read can reach 4 bytes, while GetLength still answers
            // 9.
            readable_ = bytes_.size() / 2;
        } else {
            readable_ = bytes_.size();
        }
    }

    int GetMode() const override {
        Touch();
        return 5;
    }
    const char* GetPath() const override {
        Touch();
        return path_.c_str();
    }
    bool EOS() const override {
        Touch();
        // Follows what Read can reach, so under kShortRead the end comes at half the file.
        return position_ >= readable_;
    }
    bool GetError() const override {
        Touch();
        return error_;
    }
    int64_t GetLength() const override {
        Touch();
        const int64_t size = static_cast<int64_t>(bytes_.size());
        switch (fault_) {
            case StreamFault::kLongLength:
                return size + 100;
            case StreamFault::kLargeLength:
                return int64_t{200} << 20;
            case StreamFault::kHugeLength:
                return int64_t{1} << 40;
            case StreamFault::kShortLength:
                return size / 2;
            case StreamFault::kUnknownLength:
                return -1;
            default:
                return size;
        }
    }
    int64_t GetPosition() const override {
        Touch();
        return static_cast<int64_t>(position_);
    }
    size_t Read(void* buffer, size_t len) override {
        Touch();
        if (closed_ || buffer == nullptr) return 0;
        // Seek may go beyond readable_ under the two short-read faults. With 100 bytes, 50
        // readable and position 80, the inner min gives 50 and so 0 bytes left; a plain 50 - 80
        // would wrap to a huge size_t.
        size_t got = std::min(len, readable_ - std::min(position_, readable_));
        if (fault_ == StreamFault::kTrickle) got = std::min<size_t>(got, 7);
        std::memcpy(buffer, bytes_.data() + position_, got);
        position_ += got;
        // The error appears on the read that falls short, not on one that ends exactly at the
        // limit, and nothing clears it afterwards, not even Seek.
        if (got < len && position_ >= readable_ && fault_ == StreamFault::kReadError) {
            error_ = true;
        }
        return fault_ == StreamFault::kOverclaim ? got + 1 : got;
    }
    int32_t ReadByte() override {
        unsigned char byte = 0;
        // Going through Read keeps position, faults and the call count the same for single bytes.
        return Read(&byte, 1) == 1 ? byte : -1;
    }
    size_t Write(const void*, size_t) override {
        Touch();
        return 0;
    }
    int32_t WriteByte(uint8_t) override {
        Touch();
        return -1;
    }
    int64_t Seek(int64_t offset, int origin) override {
        Touch();
        // Origin 0 is the start, 1 the current position, and other values the end. The end is the
        // real size, whatever GetLength claims: offset -3 from the end of 10 bytes gives 7.
        const int64_t base = origin == 0   ? 0
                             : origin == 1 ? static_cast<int64_t>(position_)
                                           : static_cast<int64_t>(bytes_.size());
        const int64_t target = base + offset;
        // The end itself is a valid target. A refused seek leaves the position alone.
        if (closed_ || target < 0 || target > static_cast<int64_t>(bytes_.size())) return -1;
        position_ = static_cast<size_t>(target);
        return target;
    }
    bool Flush() override {
        Touch();
        return false;
    }
    void Close() override {
        Touch();
        closed_ = true;
    }
    void Dispose() override {
        Touch();
        // Raised after Touch, so the first Dispose does not count as a call after itself, but a
        // second one does.
        ++record_->disposeCalls;
        closed_ = true;
        bytes_.clear();
        // Gives the file's memory back now, as the object itself stays in open_ until the end.
        bytes_.shrink_to_fit();
        readable_ = 0;
        position_ = 0;
    }

  private:
    void Touch() const {
        // Writes through the pointer, so the const queries can count as well.
        if (record_->disposeCalls > 0) ++record_->callsAfterDispose;
    }

    StreamRecord* record_;  // owned by GameFiles::streams
    std::string path_;
    std::string bytes_;
    StreamFault fault_;
    size_t readable_ = 0;  // bytes Read can reach
    size_t position_ = 0;
    bool error_ = false;
    bool closed_ = false;
};

// Defined here, where Stream is complete: destroying the unique_ptrs in open_ needs the full type.
GameFiles::GameFiles() = default;
GameFiles::~GameFiles() = default;

fs::path GameFiles::Resolve(const std::string& scriptPath) const {
    if (StartsWith(scriptPath, kDataToken)) {
        if (dataFolder.empty()) return {};
        // The token has 6 characters, so the name starts at index 7. A path with nothing from
        // there on names no file.
        const size_t start = std::strlen(kDataToken) + 1;  // the one character after is dropped
        if (scriptPath.size() <= start) return {};
        return FindInPackage(dataFolder, scriptPath.substr(start));
    }
    if (StartsWith(scriptPath, kInstallToken)) {
        if (installFolder.empty()) return {};
        std::string rest = scriptPath.substr(std::strlen(kInstallToken));
        // Leading separators must go, as joining a path that starts with one would replace
        // installFolder instead of extending it.
        const size_t start = rest.find_first_not_of("/\\");
        if (start == std::string::npos) return {};
        rest = rest.substr(start);
        std::replace(rest.begin(), rest.end(), '\\', '/');
        const fs::path file = installFolder / fs::u8path(rest);
        std::error_code error;
        return fs::is_regular_file(file, error) ? file : fs::path();
    }
    return {};
}

IAGSStream* GameFiles::Open(const char* scriptPath, int fileMode, int workMode) {
    const std::string path = scriptPath != nullptr ? scriptPath : "";
    if (fileMode != 1 || workMode != 1) return nullptr;
    const fs::path file = Resolve(path);
    if (file.empty()) return nullptr;
    // Matched by the exact text the plug-in gave; another spelling of the same file gets no fault.
    auto fault = faults.find(path);
    const StreamFault kind = fault == faults.end() ? StreamFault::kNone : fault->second;
    if (kind == StreamFault::kNoStream) return nullptr;

    auto record = std::make_unique<StreamRecord>();
    record->scriptPath = path;
    record->file = file;
    const bool inPackage = StartsWith(path, kDataToken);
    // Written with '/' on every system, as the plug-in's own names are.
    std::string reported = file.generic_u8string();
    if (inPackage) reported = packagePath.empty() ? dataFolder.generic_u8string() : packagePath;
    // The stream keeps a plain pointer to the record. Moving the unique_ptr into streams, or
    // growing that vector, does not move the record itself.
    open_.push_back(std::make_unique<Stream>(record.get(), reported, Contents(file), kind));
    streams.push_back(std::move(record));
    return open_.back().get();
}

int GameFiles::undisposed() const {
    return static_cast<int>(std::count_if(streams.begin(), streams.end(),
                                          [](const auto& s) { return s->disposeCalls == 0; }));
}

}  // namespace host
