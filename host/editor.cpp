#include "host/editor.h"

namespace host {

namespace {

ScriptHeader Capture(const char* header) {
    return ScriptHeader{header, header != nullptr ? std::string(header) : std::string()};
}

}  // namespace

// The plug-in reads neither field; the editor's interface version is given a plain 1.
StandInEditor::StandInEditor() { version = 1; }

void StandInEditor::RegisterScriptHeader(const char* header) {
    calls.push_back(HostCall{"RegisterScriptHeader", {reinterpret_cast<intptr_t>(header)}});
    registered.push_back(Capture(header));
}

void StandInEditor::UnregisterScriptHeader(const char* header) {
    calls.push_back(HostCall{"UnregisterScriptHeader", {reinterpret_cast<intptr_t>(header)}});
    unregistered.push_back(Capture(header));
}

}  // namespace host
