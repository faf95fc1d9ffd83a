#pragma once
// The tracker host's import: the converter library is loaded from the plug-in's folder, as
// the plug-in itself finds it, the file is opened by the converter and the converter,
// holding the opened module (or the whole bank of a sound bank), is handed to the plug-in
// with host command 0, which replaces the plug-in's own library by it.
#include "plugin_host.h"

#include <string>

namespace vsthost {

// The converter library beside a plug-in module.
std::string converterPathFor(const std::string& modulePath);

// Imports the file into the plug-in; HostError when the converter library is missing,
// the file is missing or unread by the converter, or the plug-in refuses the command (with
// the error text it gives then).
void importThroughConverter(PluginHost& host, const std::string& file);

}  // namespace vsthost
