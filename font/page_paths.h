// Where a font's descriptor and the page images it names are looked for. The plug-in's loader
// and `letterwick check` both ask here, so the tool lists exactly the files the plug-in tries.
#pragma once

#if !defined(LETTERWICK_LAYER) || LETTERWICK_LAYER < 2
#error "font/ sits above the code that includes it"
#endif

#include <string>
#include <vector>

// The file name a page line's value names. The descriptor writes page names between double
// quotes and keeps them in the value; those two are dropped. A value written without them is
// the name as it stands.
std::string PageFileName(const char* value);

// The folder part of a path, up to and including its last '/' or '\'; empty when it has none.
std::string FolderOf(const std::string& path);

// What follows the last '/' or '\' of a name; the whole name when it has none.
std::string LastComponent(const std::string& name);

// The paths at which the page named `value` is looked for, in the order they are tried; the
// first that decodes is the page. `basePath` is the loader's base path and `descriptorPath`
// the path the descriptor was read from (basePath + its name).
//   1. basePath + the name: the game's folder, as the descriptor itself is found.
//   2. The name beside the descriptor, where every other BMFont reader looks.
//   3. The name's last component beside the descriptor: tools write page names as they were on
//      the author's machine ("C:\Users\me\Fonts\title.png") while the image ships beside the
//      descriptor.
// The order keeps a file that an earlier step finds the one found. A path equal to one before
// it is not listed again; step 2 is taken only when the descriptor lies in a folder, and step 3
// only when the name has a last component. A null value names no file: there are no candidates.
std::vector<std::string> PageCandidates(const std::string& basePath,
                                        const std::string& descriptorPath, const char* value);

// Who opens a file: the C library, relative to the process's current folder ("local"), or the
// host, which resolves a game path such as "$DATA$/fonts/title.png" inside the game's package
// or beside the game.
enum class FileRoute { kLocal, kGame };

struct FileName {
    FileRoute route;
    std::string path;
};

inline bool operator==(const FileName& a, const FileName& b) {
    return a.route == b.route && a.path == b.path;
}

// Where the pages of one font are looked for.
struct PageLookup {
    // The three local steps above, when the descriptor was read as a local file.
    bool local = false;
    std::string basePath;
    std::string descriptorPath;
    // Then the game steps, in gameFolder (F, up to and including its last '/' or ''):
    //   4. F + the name.
    //   5. F + the name's last component, for the same reason as step 3.
    // There is no base-path step: a game path is resolved by the host, whatever the base.
    bool game = false;
    std::string gameFolder;
};

// Every file at which the page named `value` is looked for, in the order they are tried: the
// local steps, then the game steps, as the lookup takes them. A name equal to one before it is
// not listed again, and an empty name makes no game step: opening a game path that is not
// there costs a warning in the host's log.
// A null value names no file: there are no candidates.
std::vector<FileName> PageCandidates(const PageLookup& lookup, const char* value);

// Whether SetBMFont's name is a game path: it starts with '$', as a path token does
// ("$DATA$/fonts/title.fnt", "$INSTALLDIR$/title.fnt"), and only the host resolves it.
bool IsGamePath(const char* name);

// One place a font's descriptor is read from, and where its pages are then looked for.
struct DescriptorCandidate {
    FileName descriptor;
    PageLookup pages;
};

// Where SetBMFont's name is looked for, in the order tried; the first descriptor that reads is
// the font. `basePath` is prepended to a local name ("Compiled/" under the debugger); without
// `gamePaths` (a host that cannot open them) nothing goes the game route.
//   A game path: itself, its pages in its own folder (F, up to its last '/' or '').
//   Any other name: basePath + the name, a local file, its pages by the local steps and then
//     in "$INSTALLDIR$/" + the name's folder; then, last, "$INSTALLDIR$/" + the name as given,
//     a game path like the one above. The host resolves $INSTALLDIR$ to the game's folder
//     from any current folder.
std::vector<DescriptorCandidate> DescriptorCandidates(const std::string& basePath, const char* name,
                                                      bool gamePaths);
