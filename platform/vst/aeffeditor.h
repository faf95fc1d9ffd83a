#pragma once
// Base class of a plug-in's editor. The plug-in registers one with AudioEffect::setEditor;
// the dispatcher then forwards the host's editor calls to it. All calls come from the
// host's user-interface thread.
#include "aeffectx.h"

class AudioEffect;

// A key as the host reports it with effEditKeyDown/effEditKeyUp.
struct VstKeyCode {
    VstInt32 character;  // ASCII character, 0 for a virtual key
    unsigned char virt;  // the host's virtual key code
    unsigned char modifier;  // modifier bits
};

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual AudioEffect* getEffect() { return effect; }
    // Stores a pointer to the editor's rectangle; it must stay valid and be right even
    // before open, since some hosts ask first.
    virtual bool getRect(ERect** rect);
    // `ptr` is the parent window the host made (an X11 window id on Linux).
    virtual bool open(void* ptr);
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode& keyCode);
    virtual bool onKeyUp(VstKeyCode& keyCode);
    virtual bool onWheel(float distance);
    virtual bool setKnobMode(VstInt32 mode);

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
