// The stand-in host takes a library for a plug-in exactly when the engine and editor would.
#include "host/plugin_library.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/editor_session.h"
#include "host/engine_session.h"

namespace {

TEST(PluginLibrary, RefusesLibrariesThatAreNoPlugin) {
    const struct {
        const char* path;
        const char* reason;  // a part of the error text
    } cases[] = {
        {FAKE_WITHOUT_V2_PATH, "AGS_PluginV2"},
        {FAKE_WITHOUT_ENGINE_STARTUP_PATH, "AGS_EngineStartup"},
        {"/nonexistent/libnothing.so", "cannot load"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a reason left by the previous library cannot satisfy the search
        // below.
        std::string error;
        EXPECT_EQ(host::PluginLibrary::Open(c.path, &error), nullptr) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The engine session must refuse the same paths, here with no string to take the reason.
        EXPECT_EQ(host::EngineSession::Start(c.path, nullptr), nullptr) << c.path;
    }
}

TEST(PluginLibrary, EditorRefusesAStartupThatFails) {
    std::string error;
    EXPECT_EQ(host::EditorSession::Start(FAKE_FAILING_EDITOR_PATH, &error), nullptr);
    // The text must carry the startup's result, which tells a failed startup from a failed load.
    EXPECT_NE(error.find("returned 1"), std::string::npos) << error;
}

TEST(PluginLibrary, BindsEveryEntryPointOfThePlugin) {
    std::string error;
    std::unique_ptr<host::PluginLibrary> library =
        host::PluginLibrary::Open(LETTERWICK_PLUGIN_PATH, &error);
    // Stops the test on null, since the checks below dereference the library.
    ASSERT_NE(library, nullptr) << error;
    // AGS_EngineStartup is not in this list: the first test shows that Open refuses a library
    // without it.
    EXPECT_NE(library->AGS_GetPluginName, nullptr);
    EXPECT_NE(library->AGS_EditorStartup, nullptr);
    EXPECT_NE(library->AGS_EditorShutdown, nullptr);
    EXPECT_NE(library->AGS_EditorProperties, nullptr);
    EXPECT_NE(library->AGS_EditorSaveGame, nullptr);
    EXPECT_NE(library->AGS_EditorLoadGame, nullptr);
    EXPECT_NE(library->AGS_EngineShutdown, nullptr);
    EXPECT_NE(library->AGS_EngineOnEvent, nullptr);
    // An unknown name gives null.
    EXPECT_EQ(library->Symbol("AGS_NoSuchEntry"), nullptr);
}

}  // namespace
