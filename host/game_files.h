// The stand-in engine's game files, as OpenFileStream opens them for a plug-in.
//
// As the real engine (3.6) has been seen to resolve script paths:
//   $DATA$       the game's package. Here a folder stands for it. The one character after the
//                token is dropped, whatever it is ("$DATA$/fonts/x.fnt" names fonts/x.fnt,
//                "$DATA$fonts/x.fnt" names onts/x.fnt); '\' counts as '/'; every component is
//                looked up ignoring ASCII letter case; subfolders work. A stream from the
//                package answers GetPath with the package's own path.
//   $INSTALLDIR$ the game's folder: the rest of the path after its leading separators, '\' as
//                '/', as the file system has it. GetPath answers the file's path.
// Any other path opens nothing. Streams are read-only, seek, and answer GetMode with 5.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugin/host_api.h"

namespace host {

// Ways a test can make the streams of one script path misbehave.
enum class StreamFault {
    kNone,
    kNoStream,       // OpenFileStream answers null although the file is there
    kShortRead,      // Read gives only the first half of the file, then nothing
    kReadError,      // as kShortRead, and GetError is true from there on
    kLongLength,     // GetLength claims 100 bytes more than the file holds
    kLargeLength,    // GetLength claims 200 MiB, which a page file may be
    kHugeLength,     // GetLength claims 2^40 bytes
    kShortLength,    // GetLength claims half of what the file holds; Read gives it all
    kUnknownLength,  // GetLength answers -1
    kOverclaim,      // Read answers one byte more than it was asked for, and gave
    kTrickle,        // Read gives at most 7 bytes a call: slow, but nothing wrong
};

// One stream the engine handed out, kept after Dispose so that tests can count.
struct StreamRecord {
    std::string scriptPath;      // as the plug-in asked for it
    std::filesystem::path file;  // the file it reads
    int disposeCalls = 0;
    int callsAfterDispose = 0;  // any operation called on it after its Dispose
};

class GameFiles {
  public:
    GameFiles();
    ~GameFiles();
    GameFiles(const GameFiles&) = delete;
    GameFiles& operator=(const GameFiles&) = delete;

    // The file a script path names, or an empty path when it names none.
    std::filesystem::path Resolve(const std::string& scriptPath) const;

    // OpenFileStream: fileMode 1 (open existing) with workMode 1 (read) only; null otherwise,
    // or when the path names no file.
    IAGSStream* Open(const char* scriptPath, int fileMode, int workMode);

    // Streams handed out and not yet disposed of.
    int undisposed() const;

    std::filesystem::path dataFolder;     // stands for the package; empty: $DATA$ opens nothing
    std::string packagePath;              // GetPath of package streams; empty: dataFolder's
    std::filesystem::path installFolder;  // the game's folder; empty: $INSTALLDIR$ opens nothing
    std::map<std::string, StreamFault> faults;  // by script path, as the plug-in gives it
    std::vector<std::string> requests;  // every script path the engine was asked for, in order
    std::vector<std::unique_ptr<StreamRecord>> streams;  // every stream handed out, in order

  private:
    class Stream;
    std::vector<std::unique_ptr<Stream>> open_;  // owned until the end: Dispose only marks
};

}  // namespace host
