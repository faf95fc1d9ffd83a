#include "editor/veditor.h"

vEditor::vEditor(AudioEffect* effect) : AEffEditor(effect) {}

bool vEditor::getRect(ERect** rect) {
    if (!rect) return false;
    *rect = &this->rect;
    return true;
}
