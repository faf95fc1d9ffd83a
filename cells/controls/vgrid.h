#pragma once
// TVGrid: a panel that owns a book of sheets and shows its active sheet. Window messages
// become the sheet's input operations, each inside the book's write level and framed by
// BeforeChanges / CheckChanges, which repaint what the sheet collected, set the cursor the
// sheet asks for, keep the external scroll bars in step and report moves of the cursor and
// the first shown cell through OnMiscItemChanged.
//
// The book gets the control's window when the control gets a parent (SetParent calls
// Loaded). Scroll bars and the popup menu are other components, forgotten when they go; the
// control takes its handlers off them when it goes first.
//
// Threads: the UI thread. Other threads that work on the book's sheets hold its lock; every
// message that reaches the sheet, and painting, take the write level first (then the
// painting record's lock inside it).
#include "cells/book/book_engine.h"
#include "controls/saved_state/packed_state_holder.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/scroll_bar.h"
#include "platform/vcl/graphics/font.h"

#include <functional>
#include <memory>

// What moved during one framed operation: 1 the first shown row, 2 the first shown column,
// 3 the cursor column, 4 the cursor row.
enum vCellEngineChangeMember : int {
    ciFirstRow = 1,
    ciFirstCol = 2,
    ciXPos = 3,
    ciYPos = 4,
};
using vCellEngineChangeItem = vSet<vCellEngineChangeMember, 0, 4>;

class TVGrid : public TCustomPanel, public vPackedStateHolder {
public:
    using TMiscItemChangedEvent = std::function<void(TObject* Sender, vCellEngine* sheet, vCellEngineChangeItem& item)>;
    static constexpr int kFontCount = 6;
    static constexpr UINT_PTR kAutoScrollTimer = 1;

    explicit TVGrid(TComponent* owner);
    ~TVGrid() override;
    AnsiString ClassName() const override { return "TVGrid"; }

    void Loaded() override;
    void SetParent(TWinControl* parent) override;

    void CreateBookEngine();
    void DeleteBookEngine();
    vBookEngine* Book() { return FBook.get(); }
    // Appended, replacing a sheet of that name.
    vCellEngine* CreateSheet(const AnsiString& name, bool activate);
    vCellEngine* GetActiveSheet() { return FBook ? FBook->GetActiveSheet() : nullptr; }
    void SynchronizeScrollBars(bool keepPositions);
    void BeforeChanges();
    void CheckChanges();
    void CheckCursor();
    void DoFocus();
    // A click made by program, positions in window pixels.
    void DoMouseClick(int x, int y, vShiftSet& shift, bool doubleClick);
    bool IsSheetListerNowLoading() const { return false; }

    TScrollBar* ScrollBarHorz() const { return scrollBarHorz_; }
    TScrollBar* ScrollBarVert() const { return scrollBarVert_; }
    // The bar gets the range 0 … 1000000 and the control's OnScroll; the one it replaces loses it.
    void SetScrollBarHorz(TScrollBar* bar) { AttachBar(scrollBarHorz_, bar, false); }
    void SetScrollBarVert(TScrollBar* bar) { AttachBar(scrollBarVert_, bar, true); }
    // The control's font of a sheet font preset (1 default … 6 inverted bold header); a change
    // of it goes to the preset.
    TFont* FontOfPreset(int preset) const;

    // The configuration saver keeps the book, with its data, as a pack of its own.
    void SaveStateTo(FPACK& pack) override;
    bool LoadStateFrom(FPACK& pack) override;

    TMiscItemChangedEvent OnMiscItemChanged;

protected:
    void Paint() override;
    void WndProc(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The grid's informed object: it names the window (23) and the control (24).
    class EventInformator : public vVariableValueSourcer {
    public:
        explicit EventInformator(TVGrid* owner) : grid(owner) {}
        AnsiString GetVarValue(const AnsiString&, bool*, bool) override { return AnsiString(); }
        bool GetAnswer(AnsiString&) override { return true; }
        bool SendCommandArg(int code, void* sheet) override;
        TVGrid* grid;
    };

    // The book's write level for a scope.
    class WriteLevel {
    public:
        explicit WriteLevel(vBookEngine& book) : book_(book) { book_.LockW(true); }
        ~WriteLevel() { book_.LockW(false); }
        WriteLevel(const WriteLevel&) = delete;
        WriteLevel& operator=(const WriteLevel&) = delete;

    private:
        vBookEngine& book_;
    };

    bool Route(TMessage& message);
    void WMSize(TMessage& message);
    void WMFocus(bool focus);
    void WMKeyDown(TMessage& message);
    void WMKeyUp(TMessage& message);
    void WMChar(TMessage& message);
    void WMTimer();
    void WMMouseMove(TMessage& message);
    void WMMouseDown(TMessage& message);
    void WMMouseUp(TMessage& message);
    void WMMouseDblClick(TMessage& message);
    void WMMouseWheel(TMessage& message);
    void WMMouseLeave(TMessage& message);
    void ScrollBarScroll(TScrollCode code, int& position, bool vertical);
    void AttachBar(TScrollBar*& field, TScrollBar* bar, bool vertical);
    void DetachBar(TScrollBar*& field);
    void FontChanged(int preset);

    vCellEngine* FLastSheet = nullptr;
    TScrollBar* scrollBarHorz_ = nullptr;
    TScrollBar* scrollBarVert_ = nullptr;
    std::unique_ptr<TFont> fonts_[kFontCount];
    TCursor FNormalCursor = 0;
    TCursor FCrossCursor = 0;
    EventInformator FInformator;
    int32_t FLastFirstCellX = 2147483647;
    int32_t FLastFirstCellY = 2147483647;
    int32_t FLastXPos = 2147483647;
    int32_t FLastYPos = 2147483647;
    std::unique_ptr<vBookEngine> FBook;
};
