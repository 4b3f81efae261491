// A library with only some of a plug-in's entry points, to be refused by the stand-in host.
#if defined(_WIN32)
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Declared, never defined: the entry points carry the host's exact types.
class IAGSEditor;
class IAGSEngine;

#if defined(WITH_PLUGIN_V2)
FAKE_EXPORT int AGS_PluginV2() { return 1; }
#endif

#if defined(WITH_ENGINE_STARTUP)
FAKE_EXPORT void AGS_EngineStartup(IAGSEngine*) {}
#endif

#if defined(WITH_FAILING_EDITOR)
FAKE_EXPORT int AGS_EditorStartup(IAGSEditor*) { return 1; }
#endif
