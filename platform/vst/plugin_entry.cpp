/*
 * Creates an instance only after the host reports a nonzero version; a refusal, a null factory
 * result or an exception gives null.
 */
#include "plugin_entry.h"

namespace vst {

AEffect* runPluginEntry(audioMasterCallback host, EffectFactory factory) noexcept {
    if (!host || !factory) return nullptr;
    try {
        if (host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
        AudioEffect* effect = factory(host);
        return effect ? effect->getAeffect() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace vst
