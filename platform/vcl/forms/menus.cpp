/*
 * Shows a tree of menu items as a stack of popup windows and turns a click into a command message.
 * Popup opens the root level, gives it the mouse capture and runs a modal loop. The capturing
 * window passes mouse messages on in screen coordinates, because the pointer may be over another
 * level, and the shared OpenMenu state opens or closes levels and records the choice. The choice
 * is posted to the menu's utility window, which looks the item up by its id and runs Click.
 * File-wide pointers hold the open menu and the script that answers in place of the user.
 */
#include "menus.h"
#include "platform/vcl/core/type_info.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>

#include "forms.h"
#include "modal_loop.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/utility_window.h"
#include "platform/win/input/user_input.h"

namespace {
constexpr int kBorder = 3;            // frame and margin around the items
constexpr int kCheckArea = 18;        // left of the text: room for the check mark
constexpr int kArrowArea = 18;        // right of the text: room for the submenu arrow
constexpr int kSeparatorHeight = 8;
constexpr int kTextPadding = 6;       // item height beyond the text height
constexpr int kBarGap = 4;            // the space of a column bar (mbBarBreak)
// Shares the answer queue with real tags, so an item whose tag has this value cannot be chosen by
// a script.
constexpr int kCancel = -0x7FFFFFFF;  // a scripted cancel among the tags
constexpr TColor kMenuFace = SystemColor(4);       // COLOR_MENU
constexpr TColor kMenuText = SystemColor(7);       // COLOR_MENUTEXT
constexpr TColor kGrayText = SystemColor(17);      // COLOR_GRAYTEXT

// Command ids as WM_COMMAND carries them: 16 bits, 0 for none. Each item holds its own while it
// lives and gives it back when it goes, oldest given back first, so that a host session opening
// editor after editor never runs out of them.
class CommandIds {
public:
    UINT Take() {
        const std::lock_guard<std::mutex> hold(lock_);
        // Fresh ids go out first and returned ones only after 65535 has been used. A command
        // message still queued for a freed item therefore finds no item, rather than a new one
        // with the same id, for as long as possible.
        if (next_ <= kLast) return next_++;
        // Every id is held by a living item. The caller gets 0, which Popup does not post and Give
        // ignores.
        if (free_.empty()) return 0;
        const UINT id = free_.front();
        free_.pop_front();
        return id;
    }
    void Give(UINT id) {
        if (id == 0) return;
        const std::lock_guard<std::mutex> hold(lock_);
        free_.push_back(id);
    }

private:
    static constexpr UINT kLast = 0xFFFF;
    std::mutex lock_;
    UINT next_ = 1;
    std::deque<UINT> free_;
};

CommandIds& Commands() {
    static CommandIds* const ids = new CommandIds;  // items of static objects may go after it
    return *ids;
}

// The script created last among those alive, or null when menus are answered by the user.
PopupMenuScript* currentScript = nullptr;

// The caption as drawn: "&" marks dropped, "&&" as one "&".
AnsiString VisibleCaption(const AnsiString& caption) {
    std::string out;
    const std::string& in = caption.str();
    for (size_t i = 0; i < in.size(); ++i) {
        // Steps over the mark and copies the next character without looking at it, so the second
        // "&" of a pair survives: "&Save && E&xit" becomes "Save & Exit". A single "&" at the very
        // end has nothing to mark and is dropped.
        if (in[i] == '&' && i + 1 < in.size()) ++i;
        else if (in[i] == '&') continue;
        out += in[i];
    }
    return AnsiString(out.c_str(), static_cast<int>(out.size()));
}

// Searches depth first below root, without testing root itself. Must not be asked for 0, which
// would match an item that got no id. Hidden and disabled items are found too; Click does the
// check for Enabled.
TMenuItem* FindByCommand(TMenuItem* root, UINT command) {
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        if (item->Command() == command) return item;
        if (TMenuItem* found = FindByCommand(item, command)) return found;
    }
    return nullptr;
}

// The first match in depth-first order wins. A hidden or disabled item is skipped together with
// everything below it, since a user could not reach those items either. Unlike a mouse click, it
// can also pick an item that has items of its own.
TMenuItem* FindByTag(TMenuItem* root, int tag) {
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        if (!item->Visible || !item->Enabled) continue;
        if (item->Tag == tag && !item->IsLine()) return item;
        if (TMenuItem* found = FindByTag(item, tag)) return found;
    }
    return nullptr;
}

struct OpenMenu;
OpenMenu* openMenu = nullptr;

// One open level of a menu: the items of one TMenuItem in columns.
class MenuWindow : public TCustomControl {
public:
    // Measures at once because OpenLevel needs the size to place the window before its handle is
    // asked for.
    MenuWindow(TMenuItem* level, OpenMenu& menu) : TCustomControl(nullptr), level_(level), menu_(menu) {
        ControlStyle = csOpaque;
        Measure();
    }

    struct Entry {
        TMenuItem* item;
        TRect rect;  // client coordinates
    };
    TMenuItem* Level() const { return level_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    // Index into entries_, or -1 for none. It may point at a separator or a disabled item; Paint
    // lights neither.
    int highlighted = -1;

    // Right and bottom edges are exclusive, so a point on the seam of two entries belongs to just
    // one. The frame, the gap of a column bar and the space below a short column give -1.
    int EntryAt(TPoint client) const {
        for (size_t i = 0; i < entries_.size(); ++i) {
            const TRect& r = entries_[i].rect;
            if (client.X >= r.Left && client.X < r.Right && client.Y >= r.Top && client.Y < r.Bottom)
                return static_cast<int>(i);
        }
        return -1;
    }

protected:
    void CreateParams(TCreateParams& params) override {
        TCustomControl::CreateParams(params);
        params.ExStyle |= 0x00000008;  // WS_EX_TOPMOST
    }
    void WndProc(TMessage& message) override;
    void Paint() override;

private:
    void Measure();
    TMenuItem* level_;
    OpenMenu& menu_;
    std::vector<Entry> entries_;
    std::vector<int> bars_;  // x of the column bars
    int width_ = 0, height_ = 0;

public:
    int MeasuredWidth() const { return width_; }
    int MeasuredHeight() const { return height_; }
};

// The state of one Popup call. levels[0] shows the root's items, and each further level shows the
// items of an entry in the level before it.
struct OpenMenu {
    TPopupMenu* menu;
    std::vector<std::unique_ptr<MenuWindow>> levels;
    TMenuItem* chosen = nullptr;
    bool done = false;

    void OpenLevel(TMenuItem* level, TPoint at, int avoidLeft) {
        auto window = std::make_unique<MenuWindow>(level, *this);
        int w = window->MeasuredWidth(), h = window->MeasuredHeight();
        int screenWidth = Screen->Width(), screenHeight = Screen->Height();
        // With a parent level, a menu that would cross the right edge flips to the parent's left
        // side. On a screen 1024 wide, a submenu of width 150 at 950 with its parent at 800 moves
        // to 650. The root level passes -1 and is pushed back to 874 instead.
        if (at.X + w > screenWidth) at.X = avoidLeft >= 0 ? avoidLeft - w : screenWidth - w;
        if (at.Y + h > screenHeight) at.Y = screenHeight - h;
        // Clamped last, so a menu larger than the screen starts at 0 and keeps its first items in
        // view.
        window->SetBounds(std::max(at.X, 0), std::max(at.Y, 0), w, h);
        HWND handle = window->Handle();
        // A scripted menu runs no loop, so its painting is asked for here.
        UpdateWindow(handle);
        levels.push_back(std::move(window));
    }
    // Closes the innermost level first. Highlight passes a depth of at least 1, so the root
    // window, which is given the capture and may be in the middle of its WndProc, stays until the
    // guard closes it.
    void CloseFrom(size_t depth) {
        while (levels.size() > depth) levels.pop_back();
    }
    // The level and entry under a screen point; level -1 outside every open level.
    std::pair<int, int> HitTest(TPoint screen) const {
        // Innermost first, because a submenu overlaps the edge of its parent and lies on top
        // there. A point on a level's frame gives that level with entry -1, which Mouse does not
        // take for a click outside.
        for (int l = static_cast<int>(levels.size()) - 1; l >= 0; --l) {
            TPoint p = levels[l]->ScreenToClient(screen);
            if (p.X >= 0 && p.Y >= 0 && p.X < levels[l]->Width() && p.Y < levels[l]->Height())
                return {l, levels[l]->EntryAt(p)};
        }
        return {-1, -1};
    }
    void Highlight(int level, int entry) {
        MenuWindow& window = *levels[level];
        if (window.highlighted != entry) {
            window.highlighted = entry;
            window.Repaint();
        }
        TMenuItem* item = entry >= 0 ? window.Entries()[entry].item : nullptr;
        bool opensLevel = item && item->Enabled && item->Count() > 0;
        // Deeper levels stay open only while the pointer is on the item they belong to; another
        // item, or the frame, closes them.
        if (levels.size() > static_cast<size_t>(level) + 1 && (!opensLevel || levels[level + 1]->Level() != item))
            CloseFrom(level + 1);
        // If this item's submenu is already open, the count is higher and it is not opened a
        // second time.
        if (opensLevel && levels.size() == static_cast<size_t>(level) + 1) {
            TRect r = window.Entries()[entry].rect;
            // Shifted up by the border so the submenu's first entry lines up with the item: an
            // item at 20 puts the window at 17 and its first entry at 20.
            TPoint at = window.ClientToScreen({r.Right - kBorder, r.Top - kBorder});
            OpenLevel(item, at, window.ClientToScreen({0, 0}).X);
        }
    }
    void Mouse(UINT msg, TPoint screen) {
        auto [level, entry] = HitTest(screen);
        if (level < 0) {
            // Only a press cancels. A release outside is ignored, so letting go of the button that
            // brought up the menu does not close it.
            if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) done = true;  // a click outside cancels
            return;
        }
        // May close or open levels beyond this one but never this one, so the index stays valid
        // below.
        Highlight(level, entry);
        if ((msg == WM_LBUTTONUP || msg == WM_RBUTTONUP) && entry >= 0) {
            TMenuItem* item = levels[level]->Entries()[entry].item;
            // Releasing over a separator, a disabled item or an item with a submenu leaves the
            // menu open.
            if (item->Enabled && !item->IsLine() && item->Count() == 0) {
                chosen = item;
                done = true;
            }
        }
    }
};

void MenuWindow::WndProc(TMessage& message) {
    const UINT msg = message.Msg;
    // Under capture the point can lie outside this window, so the coordinates may be negative and
    // must be read as signed.
    if (msg == WM_MOUSEMOVE || (msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK)) {
        TPoint screen = ClientToScreen({GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
        menu_.Mouse(msg, screen);
        return;
    }
    // Cancels the whole menu, not just the innermost level.
    if (msg == WM_KEYDOWN && message.WParam == VK_ESCAPE) {
        menu_.done = true;
        return;
    }
    TCustomControl::WndProc(message);
}

void MenuWindow::Measure() {
    // The window has no canvas to measure with yet, so a one-pixel bitmap lends its own.
    TBitmap scratch;
    scratch.SetSize(1, 1);
    TCanvas& c = *scratch.Canvas();
    c.Font = *Font();
    const int textHeight = c.TextHeight("Wg");
    int x = kBorder, y = kBorder, columnWidth = 0, bottom = kBorder;
    size_t columnStart = 0;
    // The right edges wait until the widest entry of the column is known, then all its entries,
    // separators included, get the same one.
    auto closeColumn = [&] {
        for (size_t i = columnStart; i < entries_.size(); ++i) entries_[i].rect.Right = x + columnWidth;
        x += columnWidth;
        columnStart = entries_.size();
        columnWidth = 0;
        y = kBorder;
    };
    for (int i = 0; i < level_->Count(); ++i) {
        TMenuItem* item = level_->Items(i);
        if (!item->Visible) continue;
        // A break on the first entry of a column is ignored, so no empty column arises. A hidden
        // item is skipped along with its break.
        if (item->Break != mbNone && entries_.size() > columnStart) {
            closeColumn();
            if (item->Break == mbBarBreak) {
                // The bar sits in the middle of the gap: a column ending at 103 puts it at 105,
                // and the next column starts at 107. Paint draws the dark line at 104 and the
                // light one at 105.
                bars_.push_back(x + kBarGap / 2);
                x += kBarGap;
            }
        }
        int h = item->IsLine() ? kSeparatorHeight : textHeight + kTextPadding;
        int w = item->IsLine() ? 0 : kCheckArea + c.TextWidth(VisibleCaption(item->Caption)) + kArrowArea;
        columnWidth = std::max(columnWidth, w);
        entries_.push_back({item, {x, y, x, y + h}});
        y += h;
        bottom = std::max(bottom, y);
    }
    // The last column has no break to close it. One entry with text 40 wide and 13 high gives a
    // window of 82 by 25; no visible entries give 6 by 6.
    closeColumn();
    width_ = x + kBorder;
    height_ = bottom + kBorder;
}

void MenuWindow::Paint() {
    TCanvas& c = *Canvas();
    c.Font = *Font();
    TRect all = ClientRect();
    c.Brush.Style = bsSolid;
    c.Brush.Color = kMenuFace;
    c.FillRect(all);
    TRect frame = all;
    Frame3D(c, frame, clBtnHighlight, clBtnShadow, 1);
    for (int x : bars_) {
        c.Pen.Color = clBtnShadow;
        c.MoveTo(x - 1, kBorder);
        c.LineTo(x - 1, Height() - kBorder);
        c.Pen.Color = clBtnHighlight;
        c.MoveTo(x, kBorder);
        c.LineTo(x, Height() - kBorder);
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        const TMenuItem* item = entries_[i].item;
        const TRect& r = entries_[i].rect;
        if (item->IsLine()) {
            int mid = (r.Top + r.Bottom) / 2;
            c.Pen.Color = clBtnShadow;
            c.MoveTo(r.Left, mid - 1);
            c.LineTo(r.Right, mid - 1);
            c.Pen.Color = clBtnHighlight;
            c.MoveTo(r.Left, mid);
            c.LineTo(r.Right, mid);
            continue;
        }
        bool lit = static_cast<int>(i) == highlighted && item->Enabled;
        if (lit) {
            // Drawing the previous entry's text left the brush clear, so it must be made solid
            // again before the fill.
            c.Brush.Style = bsSolid;
            c.Brush.Color = clHighlight;
            c.FillRect(r);
        }
        TColor ink = lit ? clHighlightText : item->Enabled ? kMenuText : kGrayText;
        c.Font.Color = ink;
        c.Brush.Style = bsClear;
        c.TextOut(r.Left + kCheckArea, r.Top + kTextPadding / 2, VisibleCaption(item->Caption));
        c.Pen.Color = ink;
        const int midY = (r.Top + r.Bottom) / 2;
        if (item->Checked) {
            POINT tick[] = {{r.Left + 5, midY}, {r.Left + 7, midY + 2}, {r.Left + 12, midY - 3}};
            c.Polyline(tick, 3);
        }
        if (item->Count() > 0) {
            // A small triangle pointing right.
            for (int k = 0; k < 4; ++k) {
                // LineTo leaves out its end point, so the four strokes are 7, 5, 3 and 1 pixels
                // tall.
                c.MoveTo(r.Right - 10 + k, midY - 3 + k);
                c.LineTo(r.Right - 10 + k, midY + 4 - k);
            }
        }
    }
}

// Closes the open menu on every way out of Popup.
struct OpenMenuGuard {
    explicit OpenMenuGuard(OpenMenu& menu) { openMenu = &menu; }
    ~OpenMenuGuard() {
        // There is no root level if opening it threw. Capture is released only if the root still
        // holds it, so a window that took it meanwhile keeps it.
        HWND root = openMenu->levels.empty() ? nullptr : openMenu->levels.front()->Handle();
        if (root && GetCapture() == root) ReleaseCapture();
        openMenu->CloseFrom(0);
        openMenu = nullptr;
    }
};
}  // namespace

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), command_(Commands().Take()) {}

TMenuItem::~TMenuItem() {
    // Leaves the parent first so its list keeps no dangling pointer. In the same way each child
    // deleted below removes itself from items_, which is what ends that loop; going from the back,
    // no other element has to move.
    if (parent_) parent_->Remove(this);
    while (!items_.empty()) delete items_.back();
    Commands().Give(command_);
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) throw ERangeError("List index out of bounds");
    return items_[index];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

// The checks come before the first change, so a throw leaves both items as they were. Null is
// ignored, and an index equal to Count appends.
void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    if (item->parent_) throw Exception("Menu inserted twice");
    if (index < 0 || index > Count()) throw ERangeError("List index out of bounds");
    // The parent check above does not catch a root item, which has none. Inserted below one of its
    // own descendants it would form a ring, and the recursive searches would not end.
    for (TMenuItem* up = this; up; up = up->parent_)
        if (up == item) throw Exception("Menu inserted into itself");
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
    int index = IndexOf(item);
    if (index < 0) throw Exception("Menu index out of range");
    items_.erase(items_.begin() + index);
    item->parent_ = nullptr;
}

// The destructor takes the item out of the list; a bad index throws from Items.
void TMenuItem::Delete(int index) { delete Items(index); }

void TMenuItem::Clear() {
    while (!items_.empty()) delete items_.back();
}

void TMenuItem::Click() {
    // Enabled is tested again because the command arrives later than the choice, and the item may
    // have been disabled in between.
    if (Enabled && OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(this)) {
    window_ = AllocateHWnd([this](TMessage& m) {
        if (m.Msg != WM_COMMAND) {
            m.Result = DefWindowProcA(window_, m.Msg, m.WParam, m.LParam);
            return;
        }
        const UINT command = LOWORD(m.WParam);
        // Looked up by id and not by pointer, so an item freed after the message was posted is
        // simply not found.
        if (TMenuItem* item = command != 0 ? FindByCommand(items_, command) : nullptr) {
            FormTakesUserInput(this);
            item->Click();
        }
    });
}

TPopupMenu::~TPopupMenu() { DeallocateHWnd(window_); }

void TPopupMenu::Popup(int X, int Y) {
    if (openMenu) return;  // one menu at a time
    // Runs before anything is measured, so changes the handler makes to the items show in this
    // menu.
    if (OnPopup) OnPopup(this);
    OpenMenu state{this, {}, nullptr, false};
    // Declared after state, so it is destroyed first and closes the levels while state still
    // exists, also when something below throws.
    OpenMenuGuard guard(state);
    state.OpenLevel(items_, {X, Y}, -1);
    // Brings mouse input from outside the menu's windows here too, without which a click elsewhere
    // could not cancel.
    SetCapture(state.levels.front()->Handle());
    if (currentScript) {
        state.chosen = currentScript->Answer(this, {X, Y});
    } else {
        // Registered before the first step, which looks up the owner of the innermost loop to see
        // whether it was asked to end.
        const TModalLoop loop;
        while (!state.done && RunModalLoopStep()) {
        }
    }
    if (state.chosen && state.chosen->Command() != 0) PostMessageA(window_, WM_COMMAND, state.chosen->Command(), 0);
}

// An item is found only if its own level is open and it was visible when that level was measured.
// On false, rect is left untouched.
bool MenuItemScreenRect(const TMenuItem* item, RECT* rect) {
    if (!openMenu) return false;
    for (const auto& level : openMenu->levels)
        for (const auto& entry : level->Entries())
            if (entry.item == item) {
                TPoint origin = level->ClientToScreen({0, 0});
                *rect = {origin.X + entry.rect.Left, origin.Y + entry.rect.Top, origin.X + entry.rect.Right,
                         origin.Y + entry.rect.Bottom};
                return true;
            }
    return false;
}

std::vector<HWND> OpenMenuWindows() {
    std::vector<HWND> windows;
    if (openMenu)
        for (const auto& level : openMenu->levels) windows.push_back(level->Handle());
    return windows;
}

// Scripts nest: the newest answers, and its destructor brings back the one before. They must
// therefore be destroyed in reverse order of creation.
PopupMenuScript::PopupMenuScript() : previous_(currentScript) { currentScript = this; }
PopupMenuScript::~PopupMenuScript() { currentScript = previous_; }

void PopupMenuScript::PushChoice(int tag) { answers_.push_back(tag); }
void PopupMenuScript::PushCancel() { answers_.push_back(kCancel); }

TMenuItem* PopupMenuScript::Answer(TPopupMenu* menu, TPoint at) {
    // Recorded before the queue is read, so menus that end up cancelled are listed too.
    shown_.push_back({menu, at});
    if (answers_.empty()) return nullptr;
    int tag = answers_.front();
    answers_.pop_front();
    // A tag that matches no reachable item uses up its answer and cancels the menu.
    return tag == kCancel ? nullptr : FindByTag(menu->Items(), tag);
}

void TMenuItem::PublishProperties(std::vector<PPropInfo>& list) const {
    TComponent::PublishProperties(list);
    static const TPropInfo table[] = {
        {"Caption", tkLString, [](const TObject* o) { return static_cast<const TMenuItem*>(o)->Caption; },
         [](TObject* o, const AnsiString& v) { static_cast<TMenuItem*>(o)->Caption = v; }},
        {"Checked", tkEnumeration, [](const TObject* o) { return BoolText(static_cast<const TMenuItem*>(o)->Checked); },
         [](TObject* o, const AnsiString& v) { static_cast<TMenuItem*>(o)->Checked = TextBool(v); }},
        {"Enabled", tkEnumeration, [](const TObject* o) { return BoolText(static_cast<const TMenuItem*>(o)->Enabled); },
         [](TObject* o, const AnsiString& v) { static_cast<TMenuItem*>(o)->Enabled = TextBool(v); }},
        {"Visible", tkEnumeration, [](const TObject* o) { return BoolText(static_cast<const TMenuItem*>(o)->Visible); },
         [](TObject* o, const AnsiString& v) { static_cast<TMenuItem*>(o)->Visible = TextBool(v); }},
    };
    // The list keeps pointers into the table, which is static so that they stay valid after the
    // call and are shared by all items.
    for (const TPropInfo& info : table) list.push_back(&info);
}
