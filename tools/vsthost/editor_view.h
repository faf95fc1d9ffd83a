#pragma once
// Shows a plug-in's editor as a Linux host does: a top-level X window of the editor's size
// is the parent passed with effEditOpen, and effEditIdle is sent about 30 times a second
// until the window is closed, SIGTERM or SIGINT arrives, or the screenshot is written.
#include "tools/host/plugin_host.h"
#include "editor_options.h"

namespace vsthost {

// Throws HostError when the plug-in has no editor, there is no X display, the editor does not
// open or the screenshot cannot be written. False when the X server went away while the
// editor was shown: the editor has closed then, as with its window.
bool showEditor(PluginHost& host, const EditorOptions& options);

}  // namespace vsthost
