// The plug-in's way to its font files: local paths through the C library, game paths
// ("$DATA$/...", "$INSTALLDIR$/...") through the engine's OpenFileStream.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 4
#error "plugin/ sits above the code that includes it"
#endif

#include "font/font_files.h"
#include "plugin/host_api.h"

// The first interface version whose engine has OpenFileStream (engine 3.6.1).
constexpr int kFirstStreamVersion = 28;

// A stream is read only as far as its own length, and is taken as broken, like a file that
// cannot be read, when it ends before that length, reads on past it, answers a Read with more
// than it was asked for, reports an error, or has no length. A broken descriptor fails the load;
// a broken page is a page not found there. Every stream opened is disposed of before the call
// that opened it returns, on every path.
class EngineFontFiles final : public FontFiles {
  public:
    explicit EngineFontFiles(IAGSEngine* engine) : engine_(engine) {}  // not owned, not null

    // Whether this engine opens game paths at all.
    bool OpensGamePaths() const;

    // A game descriptor whose stream opens prints "Loading " + the stream's GetPath() at once.
    FontDescriptor* ReadDescriptor(const FileName& name, DescriptorFailure* failure) override;
    PageImage ReadPage(const FileName& name, const PageRoom& room) override;

  private:
    IAGSEngine* engine_;
    LocalFontFiles local_;
};
