#pragma once
// Popup menus: a tree of TMenuItem under TPopupMenu, shown as popup windows of the window model
// (one per open level, WS_POPUP, measured and drawn with TCanvas). Items with Break start a new
// column. Popup returns when the menu closes; the chosen item's OnClick runs from the next pump,
// as a command message.
//
// Threads: the UI thread only.
#include <deque>
#include <functional>
#include <vector>

#include "platform/vcl/controls/controls.h"

enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
enum TMenuAutoFlag { maAutomatic, maManual, maParent };

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    // Leaves its parent item and frees its own items.
    ~TMenuItem() override;
    AnsiString ClassName() const override { return "TMenuItem"; }
    void PublishProperties(std::vector<PPropInfo>& list) const override;

    // "&" marks the accelerator ("&&" is an ampersand); "-" makes a separator line.
    AnsiString Caption;
    bool Checked = false;
    bool Visible = true;
    bool Enabled = true;
    TMenuBreak Break = mbNone;
    TNotifyEvent OnClick;

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return parent_; }
    int IndexOf(const TMenuItem* item) const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Takes the item out without freeing it.
    void Remove(TMenuItem* item);
    // Frees the item at index; Clear frees them all.
    void Delete(int index);
    void Clear();
    bool IsLine() const { return Caption == "-"; }
    // The number the item's command message carries: 1 to 65535, unique among the items alive
    // (0 once 65535 live at once).
    UINT Command() const { return command_; }
    virtual void Click();

private:
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    UINT command_;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    AnsiString ClassName() const override { return "TPopupMenu"; }

    // The root item; the menu's entries are its items.
    TMenuItem* Items() const { return items_; }
    // OnPopup, then the menu at (X, Y) in screen coordinates until an item is chosen or the menu
    // is cancelled.
    virtual void Popup(int X, int Y);
    // The control whose context menu this was, set before Popup.
    TComponent* PopupComponent = nullptr;
    TMenuAutoFlag AutoHotkeys = maAutomatic;  // stored only: no accelerators are added
    TNotifyEvent OnPopup;

    // The utility window that receives the menu's command messages.
    HWND WindowHandle() const { return window_; }

private:
    TMenuItem* items_;
    HWND window_;
};

// While a menu is open: the screen rectangle of one of its shown items (false otherwise).
bool MenuItemScreenRect(const TMenuItem* item, RECT* rect);
// The popup windows of the open menu, outermost first.
std::vector<HWND> OpenMenuWindows();

// For tests: installed for its lifetime, it answers every popup menu from its queue (choose the
// visible, enabled item with a tag, or cancel; cancel once the queue is empty) while the menu's
// windows are open and drawn, and records what was shown.
class PopupMenuScript {
public:
    PopupMenuScript();
    ~PopupMenuScript();
    PopupMenuScript(const PopupMenuScript&) = delete;
    PopupMenuScript& operator=(const PopupMenuScript&) = delete;

    void PushChoice(int tag);
    void PushCancel();
    // The menus shown, in order, and the screen point each was shown at.
    struct Shown {
        TPopupMenu* menu;
        TPoint at;
    };
    const std::vector<Shown>& ShownMenus() const { return shown_; }

    // Used by TPopupMenu: the item to choose for this menu, or null to cancel.
    TMenuItem* Answer(TPopupMenu* menu, TPoint at);

private:
    std::deque<int> answers_;  // a tag, or kCancel
    std::vector<Shown> shown_;
    PopupMenuScript* previous_;
};
