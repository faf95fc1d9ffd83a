#pragma once
// TVEdit: a panel that shows and edits text through a text editing engine drawing into the
// panel's window. The control routes keyboard, mouse, focus and size messages to the engine
// itself (the panel's own key and mouse events are not raised by them), exposes the engine's
// switches and presets as properties, and shows PopupedMenu on the right mouse button.
//
// The engine gets the window, its driver and the demo text "int char" twice each time the
// control gets a parent; before that it has no lines and must not receive input.
//
// Threads: the UI thread only.
#include "cells/engine/variable_value_sourcer.h"
#include "cells/text_editor/edit_engine.h"
#include "cells/drawing/vcl_display_driver.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/scroll_bar.h"

class TVEdit : public TPanel {
public:
    // The popup items that get the control's own (inert) handlers, by tag.
    static constexpr int kFirstPopupTag = 100;
    static constexpr int kLastPopupTag = 104;

    explicit TVEdit(TComponent* owner);
    ~TVEdit() override;
    AnsiString ClassName() const override { return "TVEdit"; }

    void SetParent(TWinControl* parent) override;
    // Hands the window to the engine and loads the demo text under the preset in force.
    void LoadedE();
    vEditEngine& Engine() { return engine_; }

    TPopupMenu* PopupedMenu() const { return PopupMenu; }
    void SetPopupedMenu(TPopupMenu* menu);
    TScrollBar* ExternalHorScrollBar() const { return horScrollBar_; }
    TScrollBar* ExternalVertScrollBar() const { return vertScrollBar_; }
    // A bar is kept (and forgotten when it is freed) but not otherwise used; nil is ignored.
    void SetExternalHorScrollBar(TScrollBar* bar);
    void SetExternalVertScrollBar(TScrollBar* bar);

    bool IsContinuousLine() const { return engine_.Flag(efIsContinuousLine); }
    void SetIsContinuousLine(bool on) { engine_.SetFlag(efIsContinuousLine, on); }
    bool IsOverwrite() const { return engine_.Flag(efIsOverwrite); }
    void SetIsOverwrite(bool on);
    short CaretBlinkTime() const { return static_cast<short>(engine_.GetCaretBlinkTime()); }
    void SetCaretBlinkTime(short milliseconds) { engine_.SetCaretBlinkTime(milliseconds); }
    bool AllowGrowText() const { return engine_.Flag(efAllowGrowText); }
    void SetIsAllowGrowText(bool on);
    bool GetAllowDeleteChars() const { return engine_.Flag(efAllowDeleteChars); }
    void SetAllowDeleteChars(bool on) { engine_.SetFlag(efAllowDeleteChars, on); }
    bool GetNoMoveCursorThenInput() const { return engine_.Flag(efNoMoveCursorThenInput); }
    void SetNoMoveCursorThenInput(bool on) { engine_.SetFlag(efNoMoveCursorThenInput, on); }
    bool GetEnableSyntaxRelight() const { return engine_.enableSyntaxRelight; }
    void SetEnableSyntaxRelight(bool on) { engine_.enableSyntaxRelight = on; }
    int GetGuiterWidth() const { return engine_.gutterWidth; }
    void SetGuiterWidth(int width);
    VEDITPRESET Type() const { return engine_.preset; }
    void SetTuneType(VEDITPRESET preset) { engine_.TuneFor(preset); }
    TColor GetFoneColor() const { return static_cast<TColor>(engine_.font.paper); }
    void SetFoneColor(TColor color);

protected:
    void Paint() override { engine_.PaintEdit(); }
    void WndProc(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The informed object of the control; the engine is not given it.
    class EventInformator : public vVariableValueSourcer {
    public:
        explicit EventInformator(TVEdit* control) : owner(control) {}
        AnsiString GetVarValue(const AnsiString&, bool*, bool) override { return AnsiString(); }
        // Event 23 asks for the window: its handle goes into argX.
        bool SendCommandArg(int code, void* arg) override;
        TVEdit* owner;
    };

    bool Route(TMessage& message);
    void MouseDownMessage(TMessage& message);
    void MouseUpMessage(TMessage& message);
    void FontChanged();
    // Takes the control's handlers off the tagged items of the menu.
    void UnbindPopup(TPopupMenu* menu);
    void DataCopyClick() {}
    void DataCutClick() {}
    void DataPasteClick() {}
    void DataMultiPasteClick() {}
    void DataClearClick() {}

    TScrollBar* horScrollBar_ = nullptr;
    TScrollBar* vertScrollBar_ = nullptr;
    EventInformator informer_;
    VCLDisplayDriver driver_;
    vEditEngine engine_;
};
