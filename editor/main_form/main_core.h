#pragma once
// vMainCoreLink: how a curve or wave editor (and each chart item on it) reaches the main
// form; vMainCore is the main form's side. Updating is the loading lock: 1 while the main
// form fills its controls from the model, so that the notifications this raises do not
// count as edits.
//
// Threads: the UI thread only.
#include <cstdint>

#include "platform/vcl/core/ansi_string.h"

class TfrmMain;

class vMainCoreLink {
public:
    virtual void NotifyChanged(int) {}
    virtual void ShowCurveMenu(int) {}
    virtual void SetModified(int value) { Modified = value; }
    virtual double GetTickTime() { return 0.0; }
    virtual void ShowStop(const AnsiString&) {}
    // Whether what a menu of the editor was opened on still stands once an item is chosen;
    // else the main form has said so (TfrmMain::AnswerStands).
    virtual bool MenuAnswerStands() { return true; }

    int Modified = 0;  // the idle pass lets both editors rebuild their zones

protected:
    ~vMainCoreLink() = default;
};

class vMainCore final : public vMainCoreLink {
public:
    explicit vMainCore(TfrmMain* form) : Form(form) {}

    void NotifyChanged(int) override;
    // At 0: the curve-kind menu at the mouse position.
    void ShowCurveMenu(int which) override;
    // Modified = value; unless loading, the current instrument is marked changed; the save
    // button is recounted when value is not 0.
    void SetModified(int value) override;
    // The engine's tick length in seconds (0 without an engine).
    double GetTickTime() override;
    void ShowStop(const AnsiString& text) override;
    bool MenuAnswerStands() override;

    TfrmMain* Form;
    uint8_t Updating = 1;
};

// The wave editor's link: the form's, but a change it makes is a change of the wave too,
// which a library folder keeps in the wave's file.
class vWaveCore final : public vMainCoreLink {
public:
    explicit vWaveCore(vMainCore& core) : core_(core) {}

    void NotifyChanged(int value) override { core_.NotifyChanged(value); }
    void ShowCurveMenu(int which) override { core_.ShowCurveMenu(which); }
    void SetModified(int value) override;
    double GetTickTime() override { return core_.GetTickTime(); }
    void ShowStop(const AnsiString& text) override { core_.ShowStop(text); }
    bool MenuAnswerStands() override { return core_.MenuAnswerStands(); }

private:
    vMainCore& core_;
};

// "Volume", "Panning", "Pitch", "Filter" (8 and 16), else "None".
AnsiString GetCurveKindName(int kind);
// "2Pole", "MoogVar2", else "None".
AnsiString GetFilterKindName(int kind);
