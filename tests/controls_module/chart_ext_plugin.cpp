// A plug-in for the tests only: silent, with an editor that shows an extended chart
// (test_chart.h) in the host's window.
#include "form_plugin.h"
#include "test_chart.h"
#include "platform/vst/plugin_entry.h"

namespace {

const form_plugin::FormRecipe kRecipe{"ChartExtTest", vstFourCharCode('B', 'r', 'C', 'x'), chart_test::kWidth,
                                  chart_test::kHeight,
                                  [](TWinControl& form) { chart_test::BuildChart(*new TChartExt(&form)); }};

AudioEffect* createEffectInstance(audioMasterCallback host) { return new form_plugin::FormPlugin(host, kRecipe); }

}  // namespace

VST_PLUGIN_ENTRY(createEffectInstance)
