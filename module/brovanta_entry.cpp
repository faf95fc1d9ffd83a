// The module's entry points: VSTPluginMain and main build one plug-in instance each time a
// host asks, or answer null to a host that reports version 0.
#include "engine/tolvsampler.h"
#include "platform/vst/plugin_entry.h"

VST_PLUGIN_ENTRY(NewSamplerInstance)
