#pragma once
// Paths relative to the plug-in's folder. A stored path that begins with exactly one "\"
// names a place inside the folder of the plug-in's module file; any other path (empty,
// absolute, or beginning with "\\") stands as it is. The results are the system's path
// texts; the path layer (platform/text/paths.h) turns them into Linux paths at the OS.
#include "platform/vcl/core/ansi_string.h"

// The folder of this module's file, without a trailing delimiter; empty when the system
// cannot tell.
AnsiString PluginFolder();

// The stored form turned into a full path.
AnsiString ExpandPluginPath(const AnsiString& path);

// The inverse of ExpandPluginPath: a path inside the plug-in's folder, spelt as the folder is
// ("/" and "\" alike), becomes "\" and the rest in its own case, its separators "\"; any
// other path is returned as it is. ExpandPluginPath of the result names the same place.
AnsiString CollapsePluginPath(const AnsiString& path);
