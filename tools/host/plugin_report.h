#pragma once
// A readable account of a loaded plug-in: names, shape, unique ID, flags and, on request,
// every parameter with its current value text.
#include "plugin_host.h"

#include <ostream>
#include <string>

namespace vsthost {

// "has-editor, can-replacing, ..." for the set bits; unknown bits as hexadecimal.
std::string describeFlags(VstInt32 flags);
// The unique ID as four characters, big-endian as hosts show it ('.' for unprintable bytes).
std::string fourCharCode(VstInt32 id);

void writeReport(PluginHost& host, std::ostream& out, bool listParameters);

}  // namespace vsthost
