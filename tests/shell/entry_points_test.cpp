// The ten entry points of the built library, loaded by the stand-in editor and engine.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

#include "host/editor_session.h"
#include "host/engine_session.h"
#include "host/plugin_library.h"

namespace {

// The exact bytes the editor must receive, CRLF line ends included. The array also holds a
// terminating NUL, which the comparison below leaves out with sizeof - 1.
const char kScriptHeader[] =
    "import void SetBMFont(String file, int fontNumber);\r\n"
    "import void SetBMFontSmoothing(int fontNumber, bool smooth);\r\n"
    "import void SetBMFontPageColours(int fontNumber, bool pageColours);\r\n"
    "import void SetBMFontAnsiText(int fontNumber, bool ansi);\r\n";

// Returns null after recording a failure. ASSERT_NE cannot be used here because it needs a
// function returning void, so each caller asserts on the result before using it.
std::unique_ptr<host::PluginLibrary> OpenPlugin() {
    std::string error;
    std::unique_ptr<host::PluginLibrary> library =
        host::PluginLibrary::Open(LETTERWICK_PLUGIN_PATH, &error);
    EXPECT_NE(library, nullptr) << error;
    return library;
}

TEST(EntryPoints, NameIsOneConstantTextAndV2AnswersOne) {
    std::unique_ptr<host::PluginLibrary> library = OpenPlugin();
    ASSERT_NE(library, nullptr);
    ASSERT_NE(library->AGS_GetPluginName, nullptr);
    const char* name = library->AGS_GetPluginName();
    EXPECT_STREQ(name, "AGSLetterwick");
    EXPECT_EQ(library->AGS_PluginV2(), 1);
    // Comparing two const char* with EXPECT_EQ compares addresses: the second call must return the
    // same storage, not merely equal text.
    EXPECT_EQ(library->AGS_GetPluginName(), name);
    EXPECT_EQ(library->AGS_PluginV2(), 1);
}

TEST(EntryPoints, EditorGetsTheHeaderAndTheSameObjectBack) {
    std::string error;
    std::unique_ptr<host::EditorSession> session =
        host::EditorSession::Start(LETTERWICK_PLUGIN_PATH, &error);
    ASSERT_NE(session, nullptr) << error;
    const host::StandInEditor& editor = session->editor();
    ASSERT_EQ(editor.registered.size(), 1u);
    EXPECT_TRUE(editor.unregistered.empty());
    const std::string& header = editor.registered[0].text;
    EXPECT_EQ(header, std::string(kScriptHeader, sizeof kScriptHeader - 1));
    EXPECT_EQ(header.substr(header.size() - 2), "\r\n");

    // Called explicitly while the session lives on, so the editor's records can still be read
    // afterwards.
    session->Shutdown();
    ASSERT_EQ(editor.unregistered.size(), 1u);
    // The pointer itself must match: a second copy of the header with equal text would fail here.
    EXPECT_EQ(editor.unregistered[0].pointer, editor.registered[0].pointer);
    EXPECT_EQ(editor.unregistered[0].text, header);
    EXPECT_EQ(editor.calls.size(), 2u);
}

TEST(EntryPoints, EditorShutdownWithoutStartupDoesNothing) {
    std::unique_ptr<host::PluginLibrary> library = OpenPlugin();
    ASSERT_NE(library, nullptr);
    library->AGS_EditorShutdown();
    library->AGS_EditorShutdown();
}

TEST(EntryPoints, EditorGameDataIsNeitherWrittenNorRead) {
    std::unique_ptr<host::PluginLibrary> library = OpenPlugin();
    ASSERT_NE(library, nullptr);
    // The buffer below is 16 bytes whatever size is claimed, so code that believed INT_MAX or a
    // negative size would run outside it.
    const int sizes[] = {0, 1, 16, -1, INT_MIN, INT_MAX};
    for (int size : sizes) {
        // A non-zero fill, so that clearing the buffer would show up as a change too.
        std::vector<char> buffer(16, '\x5A');
        EXPECT_EQ(library->AGS_EditorSaveGame(buffer.data(), size), 0) << size;
        library->AGS_EditorLoadGame(buffer.data(), size);
        EXPECT_EQ(buffer, std::vector<char>(16, '\x5A')) << size;
    }
    EXPECT_EQ(library->AGS_EditorSaveGame(nullptr, 0), 0);
    library->AGS_EditorLoadGame(nullptr, 0);
}

#if !defined(_WIN32)
TEST(EntryPoints, AboutBoxGoesToStandardErrorWithoutADesktop) {
    std::unique_ptr<host::PluginLibrary> library = OpenPlugin();
    ASSERT_NE(library, nullptr);
    ::testing::internal::CaptureStderr();
    // No parent window is passed. The capture has to start before this call, or the text would go
    // to the real standard error and the comparison would see nothing.
    library->AGS_EditorProperties(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "About: AGSLetterwick v0.1 By ollenbray\n");
}
#endif

TEST(EntryPoints, EngineEventsAnswerZero) {
    std::unique_ptr<host::PluginLibrary> library = OpenPlugin();
    ASSERT_NE(library, nullptr);
    int anything = 0;
    // Includes a real address next to plain numbers, since the engine's data argument may be
    // either; the answer must not depend on it.
    const intptr_t data[] = {0, -1, INTPTR_MAX, reinterpret_cast<intptr_t>(&anything)};
    for (int event : {0, 1, 2, 4, 8, 0x1000, -1, INT_MIN, INT_MAX}) {
        for (intptr_t value : data) EXPECT_EQ(library->AGS_EngineOnEvent(event, value), 0);
    }
}

TEST(EntryPoints, EngineStartupRegistersTheFourScriptFunctionsInOrderAndNothingElse) {
    std::string error;
    std::unique_ptr<host::EngineSession> session =
        host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
    ASSERT_NE(session, nullptr) << error;
    const host::StandInEngine& engine = session->engine();
    const char* const names[] = {"SetBMFont", "SetBMFontSmoothing", "SetBMFontPageColours",
                                 "SetBMFontAnsiText"};
    // Asserted before the loop because calls[i] is indexed below. As the log holds every recorded
    // call, a count of four also rules out any extra one.
    ASSERT_EQ(engine.calls.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(engine.calls[i].name, "RegisterScriptFunction");
        // The log keeps arguments as integers, so the name is cast back to a pointer. That text is
        // read while the session still holds the library loaded.
        EXPECT_STREQ(reinterpret_cast<const char*>(engine.calls[i].args.at(0)), names[i]);
        EXPECT_NE(engine.calls[i].args.at(1), 0);
        EXPECT_EQ(engine.registrations(names[i]), 1);
    }
    EXPECT_EQ(engine.scriptFunctions.size(), 4u);
    EXPECT_TRUE(engine.renderers.empty());  // installed only by SetBMFont
}

TEST(EntryPoints, EngineShutdownWithoutStartupAndTwiceDoesNothing) {
    std::unique_ptr<host::PluginLibrary> library = OpenPlugin();
    ASSERT_NE(library, nullptr);
    library->AGS_EngineShutdown();

    host::StandInEngine engine;
    library->AGS_EngineStartup(&engine);
    // Taken after start-up, so the comparison below isolates what the two shutdowns add to the
    // log.
    const size_t callsAfterStartup = engine.calls.size();
    library->AGS_EngineShutdown();
    library->AGS_EngineShutdown();
    EXPECT_EQ(engine.calls.size(), callsAfterStartup);  // shutdown tells the engine nothing

    // With the renderer gone the script entry has nothing to load into.
    engine.SetBMFont("missing.fnt", 1);
    // A load attempt would print a "Loading" line even before the file is opened, so an empty
    // console shows that the entry returned early.
    EXPECT_TRUE(engine.console.empty());
}

TEST(EntryPoints, ReloadingTheLibraryStartsClean) {
    // Declared outside the block so that it outlives the first library and can record a call made
    // by the second.
    host::StandInEditor editor;
    {
        std::unique_ptr<host::PluginLibrary> library = OpenPlugin();
        ASSERT_NE(library, nullptr);
        // Deliberately not paired with a shutdown: the first library is unloaded while it still
        // holds this editor.
        ASSERT_EQ(library->AGS_EditorStartup(&editor), 0);
    }
#if !defined(_WIN32)
    // Unloaded for real: nothing of the library, such as a static destructor, kept it mapped.
    void* stillLoaded = dlopen(LETTERWICK_PLUGIN_PATH, RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD loads nothing and yields a handle only if the library is still mapped, so null
    // proves the unload.
    EXPECT_EQ(stillLoaded, nullptr);
    // A non-null handle counts as one more reference; without this the library would stay mapped
    // for the tests that follow.
    if (stillLoaded != nullptr) dlclose(stillLoaded);
#endif
    std::unique_ptr<host::PluginLibrary> library = OpenPlugin();
    ASSERT_NE(library, nullptr);
    // A fresh library holds no editor, so this shutdown must not reach the first one.
    library->AGS_EditorShutdown();
    // Had the editor pointer survived the reload, the shutdown would have withdrawn the header
    // here and left an entry.
    EXPECT_TRUE(editor.unregistered.empty());
}

}  // namespace
