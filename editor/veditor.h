#pragma once
// vEditor: the plug-in's VST editor object. The plug-in object creates it without a window
// and registers it with the VST base; the host asks for its size and opens the window
// through the editor calls later.
//
// Threads: created and deleted with the plug-in object; the host's editor calls come from
// its user-interface thread.
#include "platform/vst/aeffeditor.h"

class vEditor : public AEffEditor {
public:
    static constexpr VstInt16 kWidth = 800;
    static constexpr VstInt16 kHeight = 600;

    explicit vEditor(AudioEffect* effect);

    // The editor's rectangle, valid before the window opens.
    bool getRect(ERect** rect) override;

private:
    ERect rect{0, 0, kHeight, kWidth};
};
