#include "veditor.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "editor_form.h"
#include "platform/x11/x11_editor_host.h"

vEditor::vEditor(AudioEffect* effect) : AEffEditor(effect) {}

vEditor::~vEditor() { close(); }

bool vEditor::getRect(ERect** rect) {
    if (!rect) return false;
    *rect = &this->rect;
    return true;
}

bool vEditor::open(void* ptr) {
    window_.reset();
    if (!form_) form_ = std::make_unique<vEditorForm>(kWidth, kHeight);
    std::string error;
    window_ = X11EditorHost::Open(reinterpret_cast<uintptr_t>(ptr), form_->Handle(), error);
    if (!window_) {
        std::fprintf(stderr, "brovanta: the editor cannot open: %s\n", error.c_str());
        form_.reset();
        AEffEditor::close();
        return false;
    }
    AEffEditor::open(ptr);
    return true;
}

void vEditor::close() {
    window_.reset();
    form_.reset();
    AEffEditor::close();
}

void vEditor::idle() {
    if (window_) window_->Idle();
}
