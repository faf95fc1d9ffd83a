#pragma once
// The editor part of vsthost's command line: --editor, --screenshot FILE.png, --after MS,
// --record FILE.wav.
#include <functional>
#include <string>

namespace vsthost {

struct EditorOptions {
    bool open = false;        // --editor, or implied by --screenshot
    std::string screenshot;   // PNG file to write, then close the editor
    int afterMs = 1000;       // how long the editor runs before the screenshot
    std::string record;       // WAVE file of what the plug-in plays while the editor is open
};

// Takes arg when it is an editor option (reading its value through value); false otherwise.
// Throws UsageError for a bad value.
bool parseEditorOption(const std::string& arg, const std::function<const std::string&()>& value,
                       EditorOptions& options);

}  // namespace vsthost
