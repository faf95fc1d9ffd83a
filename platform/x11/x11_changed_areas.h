#pragma once
// The areas of the top-level windows' surfaces that changed since their editor last presented
// them, for every editor window open in the process. A window's pixels change wherever its
// thread paints it (often in the pump of another editor's call), and only the editor that shows
// the window presents them, so the areas are kept per window, not per display backend.
//
// Threads (platform/THREADS.md): Note from any thread that paints its windows; Take and Forget on
// the UI thread of the editor showing the window. One mutex guards the areas.
#include <map>
#include <mutex>
#include <vector>

#include "platform/win/system/win_types.h"

class X11ChangedAreas {
public:
    // The process's one record.
    static X11ChangedAreas& Instance();

    // topLevel's surface changed inside rect (its client coordinates).
    void Note(HWND topLevel, const RECT& rect);
    // The areas of topLevel changed since the last call (apart from each other), then forgotten;
    // false when nothing changed.
    bool Take(HWND topLevel, std::vector<RECT>* areas);
    // Forgets what changed in topLevel (a window no editor shows any more), or in every window.
    void Forget(HWND topLevel);
    void ForgetAll();

private:
    X11ChangedAreas() = default;
    std::mutex mutex_;
    std::map<HWND, std::vector<RECT>> areas_;
};
