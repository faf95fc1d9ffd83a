#pragma once
// vEditor: the plug-in's VST editor object. The plug-in object creates it without a window
// and registers it with the VST base; the host asks for its size and opens the window
// through the editor calls later.
//
// Threads: created and deleted with the plug-in object. open, idle and close come from the
// host's user-interface thread, which is the UI thread of the whole window layer: the form,
// its controls and the X connection belong to it (platform/x11/x11_editor_host.h).
#include <memory>

#include "platform/vst/aeffeditor.h"

class vEditorForm;
class X11EditorHost;

class vEditor : public AEffEditor {
public:
    static constexpr VstInt16 kWidth = 800;
    static constexpr VstInt16 kHeight = 600;

    explicit vEditor(AudioEffect* effect);
    ~vEditor() override;

    // The editor's rectangle, valid before the window opens.
    bool getRect(ERect** rect) override;
    // ptr is the host's parent window (an X window id). Makes the form once and shows it there;
    // a second open without a close moves the same form into the new parent.
    bool open(void* ptr) override;
    // Closes the window and frees the form.
    void close() override;
    // Serves the window's input, the window messages and timers, and shows what changed.
    void idle() override;

    // The root form while the editor is open, else null.
    vEditorForm* Form() const { return form_.get(); }

private:
    ERect rect{0, 0, kHeight, kWidth};
    std::unique_ptr<vEditorForm> form_;
    std::unique_ptr<X11EditorHost> window_;
};
