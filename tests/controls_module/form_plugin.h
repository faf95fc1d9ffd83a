#pragma once
// A silent plug-in for the tests only, whose editor shows a form built in code in the host's
// window. Each test plug-in names itself and says how its form is built.
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/controls/controls.h"
#include "platform/vst/aeffeditor.h"
#include "platform/vst/audioeffectx.h"
#include "platform/x11/x11_editor_host.h"

namespace form_plugin {

// What a test plug-in shows: its name, its id, its editor's size and how its form is filled.
struct FormRecipe {
    const char* name;
    VstInt32 uniqueId;
    int width;
    int height;
    std::function<void(TWinControl& form)> build;
};

class FormEditor : public AEffEditor {
public:
    FormEditor(AudioEffect* effect, const FormRecipe& recipe)
        : AEffEditor(effect), recipe_(recipe),
          rect_{0, 0, static_cast<VstInt16>(recipe.height), static_cast<VstInt16>(recipe.width)} {}
    ~FormEditor() override { close(); }

    bool getRect(ERect** rect) override {
        if (!rect) return false;
        *rect = &rect_;
        return true;
    }

    bool open(void* ptr) override {
        form_ = std::make_unique<TWinControl>(nullptr);
        form_->SetBounds(0, 0, recipe_.width, recipe_.height);
        recipe_.build(*form_);
        std::string error;
        window_ = X11EditorHost::Open(reinterpret_cast<uintptr_t>(ptr), form_->Handle(), error);
        if (!window_) {
            form_.reset();
            return false;
        }
        AEffEditor::open(ptr);
        return true;
    }

    void close() override {
        window_.reset();
        form_.reset();
        AEffEditor::close();
    }

    void idle() override {
        if (window_) window_->Idle();
    }

private:
    const FormRecipe& recipe_;
    ERect rect_;
    std::unique_ptr<TWinControl> form_;
    std::unique_ptr<X11EditorHost> window_;
};

class FormPlugin : public AudioEffectX {
public:
    FormPlugin(audioMasterCallback host, const FormRecipe& recipe) : AudioEffectX(host, 1, 0), recipe_(recipe) {
        setNumInputs(0);
        setNumOutputs(2);
        setUniqueID(recipe.uniqueId);
        setEditor(new FormEditor(this, recipe));
    }

    void processReplacing(float**, float** outputs, VstInt32 frames) override {
        for (int channel = 0; channel < 2; ++channel)
            for (VstInt32 i = 0; i < frames; ++i) outputs[channel][i] = 0;
    }

    bool getEffectName(char* name) override {
        std::strcpy(name, recipe_.name);
        return true;
    }

private:
    const FormRecipe& recipe_;
};

}  // namespace form_plugin
