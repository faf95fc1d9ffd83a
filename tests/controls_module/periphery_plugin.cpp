// A plug-in for the tests only: silent, with an editor that shows the periphery controls
// (test_periphery_form.h) in the host's window; the preset folder comes from the environment
// variable BROVANTA_PERIPHERY_PRESETS.
#include <cstdlib>

#include "form_plugin.h"
#include "test_periphery_form.h"
#include "platform/vst/plugin_entry.h"

namespace {

const form_plugin::FormRecipe kRecipe{"PeripheryTest", vstFourCharCode('B', 'r', 'P', 'f'), periphery_test::kWidth,
                                  periphery_test::kHeight, [](TWinControl& form) {
                                      const char* presets = std::getenv("BROVANTA_PERIPHERY_PRESETS");
                                      periphery_test::Build(form, presets ? presets : "");
                                  }};

AudioEffect* createEffectInstance(audioMasterCallback host) { return new form_plugin::FormPlugin(host, kRecipe); }

}  // namespace

VST_PLUGIN_ENTRY(createEffectInstance)
