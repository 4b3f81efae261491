// The stand-in editor: an IAGSEditor that records the script headers a plug-in registers and
// withdraws.
#pragma once

#include <string>
#include <vector>

#include "host/host_call.h"
#include "plugin/host_api.h"

#if defined(LETTERWICK_AGS_HEADER)
#error "the stand-in host is built on plugin/host_api.h's own declarations only"
#endif

namespace host {

// One header handed over: the address the plug-in passed, and the text found there at the time.
struct ScriptHeader {
    const char* pointer;
    std::string text;
};

class StandInEditor : public IAGSEditor {
  public:
    StandInEditor();
    virtual ~StandInEditor() = default;
    StandInEditor(const StandInEditor&) = delete;
    StandInEditor& operator=(const StandInEditor&) = delete;

    void LW_HOSTCALL RegisterScriptHeader(const char* header) override;
    void LW_HOSTCALL UnregisterScriptHeader(const char* header) override;

    std::vector<ScriptHeader> registered;
    std::vector<ScriptHeader> unregistered;
    std::vector<HostCall> calls;  // both kinds, in order, the header as its address
};

}  // namespace host
