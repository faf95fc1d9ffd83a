// The module's entry points: VSTPluginMain and main build one plug-in instance each time a
// host asks, or answer null to a host that reports version 0. Each instance gets its editor
// through the factory installed here.
#include "editor/veditor.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/host_interface/tolvsampler.h"
#include "platform/vst/plugin_entry.h"

namespace {

AEffEditor* NewSamplerEditor(AudioEffect* effect) { return new vEditor(effect); }

// Installed when the module loads, before a host can ask for an instance.
[[maybe_unused]] const bool editorFactoryInstalled = (InstallEditorFactory(NewSamplerEditor), true);

}  // namespace

VST_PLUGIN_ENTRY(NewSamplerInstance)
