// A library with only some of a plug-in's entry points, to be refused by the stand-in host.
#if defined(_WIN32)
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#if defined(WITH_PLUGIN_V2)
FAKE_EXPORT int AGS_PluginV2() { return 1; }
#endif

#if defined(WITH_ENGINE_STARTUP)
FAKE_EXPORT void AGS_EngineStartup(void*) {}
#endif

#if defined(WITH_FAILING_EDITOR)
FAKE_EXPORT int AGS_EditorStartup(void*) { return 1; }
#endif
