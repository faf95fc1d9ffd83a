/*
 * Root window of the editor, filling its client area with its own Color when painted.
 */
#include "editor_form.h"

vEditorForm::vEditorForm(int width, int height) : TCustomControl(nullptr) {
    SetName("EditorForm");
    SetBounds(0, 0, width, height);
}

void vEditorForm::Paint() {
    Canvas()->Brush.Color = Color();
    Canvas()->Brush.Style = bsSolid;
    Canvas()->FillRect(ClientRect());
}
