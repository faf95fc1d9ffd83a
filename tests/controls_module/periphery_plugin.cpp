// A plug-in for the tests only: silent, with an editor that shows the periphery controls
// (test_periphery_form.h) in the host's window; the preset folder comes from the environment
// variable BROVANTA_PERIPHERY_PRESETS.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "test_periphery_form.h"
#include "platform/vst/aeffeditor.h"
#include "platform/vst/audioeffectx.h"
#include "platform/vst/plugin_entry.h"
#include "platform/x11/x11_editor_host.h"

namespace {

constexpr const char* kName = "PeripheryTest";

class PeripheryEditor : public AEffEditor {
public:
    using AEffEditor::AEffEditor;
    ~PeripheryEditor() override { close(); }

    bool getRect(ERect** rect) override {
        if (!rect) return false;
        *rect = &rect_;
        return true;
    }

    bool open(void* ptr) override {
        form_ = std::make_unique<TWinControl>(nullptr);
        form_->SetBounds(0, 0, periphery_test::kWidth, periphery_test::kHeight);
        const char* presets = std::getenv("BROVANTA_PERIPHERY_PRESETS");
        periphery_test::Build(*form_, presets ? presets : "");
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
    ERect rect_{0, 0, static_cast<VstInt16>(periphery_test::kHeight), static_cast<VstInt16>(periphery_test::kWidth)};
    std::unique_ptr<TWinControl> form_;
    std::unique_ptr<X11EditorHost> window_;
};

class PeripheryPlugin : public AudioEffectX {
public:
    explicit PeripheryPlugin(audioMasterCallback host) : AudioEffectX(host, 1, 0) {
        setNumInputs(0);
        setNumOutputs(2);
        setUniqueID(vstFourCharCode('B', 'r', 'P', 'f'));
        setEditor(new PeripheryEditor(this));
    }

    void processReplacing(float**, float** outputs, VstInt32 frames) override {
        for (int channel = 0; channel < 2; ++channel)
            for (VstInt32 i = 0; i < frames; ++i) outputs[channel][i] = 0;
    }

    bool getEffectName(char* name) override {
        std::strcpy(name, kName);
        return true;
    }
};

AudioEffect* createEffectInstance(audioMasterCallback host) { return new PeripheryPlugin(host); }

}  // namespace

VST_PLUGIN_ENTRY(createEffectInstance)
