#pragma once
// The editor's root form: the top-level window the editor's controls are placed on, shown
// inside the host's window while the editor is open.
//
// Threads: the UI thread only (the thread that calls the editor's opcodes).
#include "platform/vcl/controls/controls.h"

class vEditorForm : public TCustomControl {
public:
    vEditorForm(int width, int height);
    AnsiString ClassName() const override { return "vEditorForm"; }

protected:
    void Paint() override;
};
