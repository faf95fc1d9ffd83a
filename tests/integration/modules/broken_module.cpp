// Modules that a host must refuse: one whose entry returns no effect, one whose record has
// the wrong magic, and one without any entry point.
#include "platform/vst/aeffect.h"

#if defined(NULL_EFFECT)
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) { return nullptr; }
#elif defined(BAD_MAGIC)
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) {
    static AEffect record{};
    record.magic = vstFourCharCode('N', 'o', 'p', 'e');
    return &record;
}
#else
extern "C" __attribute__((visibility("default"))) int notAPlugin() { return 0; }
#endif
