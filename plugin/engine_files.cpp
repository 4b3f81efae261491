#include "plugin/engine_files.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// OpenFileStream's modes: open a file that exists, and read it.
constexpr int kOpenExisting = 1;
constexpr int kRead = 1;

// Read first from a page stream, for its header: every format the decoder reads has its size
// within this, but for a JPEG whose metadata comes first.
constexpr size_t kPageHeaderBytes = 4096;

// No descriptor comes near this; a claim beyond it would size the reader's tables before a byte
// of it had come.
constexpr int64_t kDescriptorStreamMaxBytes = INT32_MAX;

struct StreamDispose {
    void operator()(IAGSStream* stream) const noexcept { stream->Dispose(); }
};
using OwnedStream = std::unique_ptr<IAGSStream, StreamDispose>;

// Reads until `wanted` bytes are in or the stream gives no more; answers how many came. Sets
// *broken when the stream answered a Read with more than it was asked for or reports an error.
size_t ReadUpTo(IAGSStream& stream, unsigned char* buffer, size_t wanted, bool* broken) {
    size_t got = 0;
    while (got < wanted) {
        const size_t read = stream.Read(buffer + got, wanted - got);
        if (read == 0) break;
        if (read > wanted - got) {
            *broken = true;
            break;
        }
        got += read;
    }
    if (stream.GetError()) *broken = true;
    return got;
}

// Whether the stream has nothing left to read.
bool AtEnd(IAGSStream& stream, bool* broken) {
    unsigned char probe = 0;
    return ReadUpTo(stream, &probe, 1, broken) == 0;
}

// A stream as the descriptor reader's source: read no further than its length.
struct StreamSource {
    IAGSStream* stream;
    int64_t left;  // bytes of its length not yet read
    bool broken;
};

size_t ReadDescriptorBytes(void* context, char* buffer, size_t length, bool* failed) {
    StreamSource* source = static_cast<StreamSource*>(context);
    const size_t wanted =
        static_cast<size_t>(std::min<uint64_t>(length, static_cast<uint64_t>(source->left)));
    const size_t got = ReadUpTo(*source->stream, reinterpret_cast<unsigned char*>(buffer), wanted,
                                &source->broken);
    source->left -= static_cast<int64_t>(got);
    if (got < wanted) {
        source->broken = true;  // ended before its length
    } else if (wanted < length && !AtEnd(*source->stream, &source->broken)) {
        source->broken = true;  // holds more than its length
    }
    if (source->broken) *failed = true;
    return got;
}

}  // namespace

bool EngineFontFiles::OpensGamePaths() const { return engine_->version >= kFirstStreamVersion; }

FontDescriptor* EngineFontFiles::ReadDescriptor(const FileName& name, DescriptorFailure* failure) {
    if (name.route == FileRoute::kLocal) return local_.ReadDescriptor(name, failure);
    if (!OpensGamePaths()) return nullptr;
    OwnedStream stream(engine_->OpenFileStream(name.path.c_str(), kOpenExisting, kRead));
    if (!stream) return nullptr;
    const char* where = stream->GetPath();
    engine_->PrintDebugConsole(("Loading " + std::string(where != nullptr ? where : "")).c_str());

    const int64_t length = stream->GetLength();
    if (length < 0 || length > kDescriptorStreamMaxBytes) return nullptr;
    StreamSource reading{stream.get(), length, false};
    const DescriptorSource source{&reading, ReadDescriptorBytes, length};
    FontDescriptor* descriptor = read_font_descriptor(&source, failure);
    if (reading.broken) {
        free_font_descriptor(descriptor);
        return nullptr;
    }
    return descriptor;
}

PageImage EngineFontFiles::ReadPage(const FileName& name, const PageRoom& room) {
    const PageImage none{0, 0, 0, nullptr};
    if (name.route == FileRoute::kLocal) return local_.ReadPage(name, room);
    if (!OpensGamePaths()) return none;
    OwnedStream stream(engine_->OpenFileStream(name.path.c_str(), kOpenExisting, kRead));
    if (!stream) return none;

    const int64_t length = stream->GetLength();
    if (length < 0 || static_cast<uint64_t>(length) > kPageFileMaxBytes) return none;
    // The header comes first: a page that claims more than is ever decoded costs no more than
    // that, whatever length the stream gives. A header further in (a JPEG after a large
    // metadata block) is not found here, and the whole file is read and checked as it decodes.
    std::vector<unsigned char> bytes(std::min(static_cast<size_t>(length), kPageHeaderBytes));
    bool broken = false;
    if (ReadUpTo(*stream, bytes.data(), bytes.size(), &broken) != bytes.size() || broken) {
        return none;
    }
    int claimedWidth = 0, claimedHeight = 0;
    if (read_page_image_header_from_memory(bytes.data(), bytes.size(), &claimedWidth,
                                           &claimedHeight) == PAGE_IMAGE_TOO_LARGE) {
        return none;
    }
    const size_t head = bytes.size();
    bytes.resize(static_cast<size_t>(length));
    const bool whole = ReadUpTo(*stream, bytes.data() + head, bytes.size() - head, &broken) ==
                           bytes.size() - head &&
                       AtEnd(*stream, &broken);
    if (!whole || broken) return none;
    stream.reset();  // disposed of before the decoding: only the bytes are needed now
    return DecodePageBytes(bytes.data(), bytes.size(), room);
}
