#pragma once
// The two exports a plug-in module needs: `VSTPluginMain` (the 2.4 name) and `main` (the
// name older hosts look up). A module names its factory once, at namespace scope:
//
//     AudioEffect* createEffectInstance(audioMasterCallback host) { return new MyPlugin(host); }
//     VST_PLUGIN_ENTRY(createEffectInstance)
//
// g++ refuses a function called main that does not return int, so the legacy entry has
// another C++ name and takes the symbol name "main" through an asm label.
#include "audioeffect.h"

namespace vst {

using EffectFactory = AudioEffect* (*)(audioMasterCallback host);

// Asks the host for its version (0: no usable host, no instance), builds one instance and
// returns its effect record. Null when the host is missing or too old, or the factory
// fails or throws.
AEffect* runPluginEntry(audioMasterCallback host, EffectFactory factory) noexcept;

}  // namespace vst

#define VST_PLUGIN_ENTRY(factory)                                                                      \
    extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) { \
        return vst::runPluginEntry(host, factory);                                                     \
    }                                                                                                  \
    extern "C" __attribute__((visibility("default"))) AEffect* vstLegacyMain(audioMasterCallback host) \
        __asm__("main");                                                                               \
    extern "C" AEffect* vstLegacyMain(audioMasterCallback host) { return vst::runPluginEntry(host, factory); }
