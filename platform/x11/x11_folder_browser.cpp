/*
 * Fills an existing dialog window with live controls and runs it until the user answers. Present
 * builds a ShownBrowser on the stack and publishes it in shownBrowser, through which the window
 * procedure and the test functions find it. Mouse and keys change the tree view first; Touched
 * copies that into the folder model and sends a new selection to the dialog as a message, which
 * comes back through Handle to Select and refreshes the rows. Done ends the modal loop and
 * Confirmed gives the answer.
 */
#include "x11_folder_browser.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "platform/text/codepage.h"
#include "platform/vcl/controls/edit.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/stdctrls.h"
#include "platform/vcl/controls/tree_view.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/input/input_delivery.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_surface.h"
#include "folder_tree.h"

namespace {

constexpr int kMargin = 12;
constexpr int kLineHeight = 18;
constexpr int kFieldHeight = 21;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kGap = 8;
constexpr int kWheelRows = 3;  // rows scrolled by one notch of the wheel

// The tree control: tells its owner after every press and key that may have changed the
// selection or opened a folder, and moves the selection with the arrow keys.
class FolderTreeView : public TTreeView {
public:
    using TTreeView::TTreeView;
    // The handler may rebuild all rows, so row pointers taken before the call must not be used
    // after it.
    std::function<void()> OnTouched;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        TTreeView::MouseDown(button, shift, x, y);
        if (OnTouched) OnTouched();
    }
    void KeyDown(WORD& key, TShiftState shift) override {
        TTreeView::KeyDown(key, shift);
        TTreeNode* node = Selected();
        // A key of 0 was taken already, as KeyPressed does with Enter and Escape; without a
        // selected row there is nothing to move from.
        if (!key || !node) return;
        const std::vector<TTreeNode*> rows = VisibleNodes();
        const auto at = std::find(rows.begin(), rows.end(), node);
        const size_t row = static_cast<size_t>(at - rows.begin());
        switch (key) {
        case VK_UP: if (row > 0) SetSelected(rows[row - 1]); break;
        case VK_DOWN: if (row + 1 < rows.size()) SetSelected(rows[row + 1]); break;
        case VK_RIGHT: node->Expand(false); break;
        case VK_LEFT:
            if (node->Expanded()) node->Collapse(false);
            else if (node->Parent()) SetSelected(node->Parent());
            break;
        default: return;
        }
        key = 0;
        if (Selected()) Selected()->MakeVisible();
        if (OnTouched) OnTouched();
    }
    // Whole notches become rows, and the new top is held within the list: from row 10 one notch up
    // gives 10 - 3 = 7, from row 1 the result -2 becomes 0. The division comes first, so part of a
    // notch scrolls nothing.
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override {
        const std::vector<TTreeNode*> rows = VisibleNodes();
        const auto at = std::find(rows.begin(), rows.end(), TopItem());
        const int top = static_cast<int>(at - rows.begin()) - wheelDelta / kWheelDelta * kWheelRows;
        if (!rows.empty()) SetTopItem(rows[static_cast<size_t>(std::clamp(top, 0, static_cast<int>(rows.size()) - 1))]);
        TTreeView::DoMouseWheel(shift, wheelDelta, mousePos);
        return true;
    }
};

// A panel serves as the push button. It has no owner, so the caller must free it; asking for
// Handle creates its window at once.
TPanel* MakeButton(HWND dialog, const char* caption, int left, int top) {
    auto* button = new TPanel(nullptr);
    button->Caption = caption;
    button->SetBounds(left, top, kButtonWidth, kButtonHeight);
    button->SetParentWindow(dialog);
    button->Handle();
    return button;
}

LRESULT DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The controls and the state of the browser on the screen.
class ShownBrowser {
public:
    // Places everything around the given tree window, then takes over the window procedure. The
    // controls' handlers capture this, so the object must stay where it was built.
    ShownBrowser(const FolderBrowserRequest& request, HWND tree) : request_(request), dialog_(request.dialog) {
        RECT client, treeBounds;
        GetClientRect(dialog_, &client);
        GetWindowRect(tree, &treeBounds);
        POINT treeTopLeft{treeBounds.left, treeBounds.top}, treeBottomRight{treeBounds.right, treeBounds.bottom};
        ScreenToClient(dialog_, &treeTopLeft);
        ScreenToClient(dialog_, &treeBottomRight);

        header_ = std::make_unique<TPanel>(nullptr);
        header_->SetBevelOuter(bvNone);
        // At least one pixel high, even when the tree touches the top edge. The bounds come before
        // the labels, which take their width from the header.
        header_->SetBounds(0, 0, client.right, std::max(treeTopLeft.y, 1));
        header_->SetParentWindow(dialog_);
        title_ = AddLabel(request.title, kGap / 2);
        status_ = AddLabel(request.statusText, kGap / 2 + kLineHeight);
        header_->Handle();

        view_ = std::make_unique<FolderTreeView>(nullptr);
        view_->SetBounds(0, 0, treeBottomRight.x - treeTopLeft.x, treeBottomRight.y - treeTopLeft.y);
        view_->SetParentWindow(tree);
        view_->OnTouched = [this] { Touched(); };
        view_->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { KeyPressed(key); };
        view_->OnDblClick = [this](TObject*) { ToggleSelected(); };
        view_->Handle();

        int top = treeBottomRight.y + kGap;
        // Without the flag edit_ stays null and is checked before each use. With it the buttons
        // move down by 21 + 8 = 29 pixels.
        if (request.flags & BIF_EDITBOX) {
            edit_ = std::make_unique<TEdit>(nullptr);
            edit_->SetBounds(treeTopLeft.x, top, treeBottomRight.x - treeTopLeft.x, kFieldHeight);
            edit_->SetParentWindow(dialog_);
            edit_->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { KeyPressed(key); };
            edit_->Handle();
            top += kFieldHeight + kGap;
        }
        cancel_.reset(MakeButton(dialog_, "Cancel", treeBottomRight.x - kButtonWidth, top));
        cancel_->OnClick = [this](TObject*) { done_ = true; };
        // Cancel starts 75 pixels left of the tree's right edge and OK 154 (2 * 75 + 4), which
        // leaves 4 pixels between them.
        ok_.reset(MakeButton(dialog_, "OK", treeBottomRight.x - 2 * kButtonWidth - kGap / 2, top));
        ok_->OnClick = [this](TObject*) { Confirm(); };

        // Read before the new procedure goes in: Handle passes messages on to the old one, and the
        // destructor puts it back.
        previousProc_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(dialog_, GWLP_WNDPROC));
        SetWindowLongPtrA(dialog_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DialogProc));
        selected_ = request.selection.empty() ? nullptr : folders_.Reveal(request.selection);
        if (edit_ && selected_) edit_->SetText(AnsiString(selected_->name));
        Rebuild();
        InvalidateRect(dialog_, nullptr, TRUE);
        view_->SetFocus();
    }
    ~ShownBrowser() { SetWindowLongPtrA(dialog_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_)); }
    ShownBrowser(const ShownBrowser&) = delete;
    ShownBrowser& operator=(const ShownBrowser&) = delete;

    bool Done() const { return done_; }
    bool Confirmed() const { return confirmed_; }
    const std::string& Folder() const { return folder_; }
    std::string StatusText() const { return status_->Caption().str(); }

    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
            FillRect(dc, &paint.rcPaint, face);
            DeleteObject(face);
            EndPaint(window, &paint);
            return 0;
        }
        // Ends the loop and goes no further: the default handling of WM_CLOSE would destroy the
        // window.
        case WM_CLOSE: done_ = true; return 0;
        case BFFM_SETSTATUSTEXTA:
            if ((request_.flags & BIF_STATUSTEXT) && lParam) status_->SetCaption(reinterpret_cast<LPCSTR>(lParam));
            break;
        case BFFM_SETSELECTIONA: {
            // The previous procedure runs first and its result is the answer. A nonzero wParam
            // means that lParam is a path string; with zero it is an item list, which must convert
            // to a path before anything is selected.
            const LRESULT result = CallWindowProcA(previousProc_, window, message, wParam, lParam);
            char path[MAX_PATH];
            if (lParam && (wParam || SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path)))
                Select(wParam ? reinterpret_cast<LPCSTR>(lParam) : path);
            return result;
        }
        default: break;
        }
        return CallWindowProcA(previousProc_, window, message, wParam, lParam);
    }

    TWinControl* Part(FolderBrowserPart part) const {
        switch (part) {
        case FolderBrowserPart::Tree: return view_.get();
        case FolderBrowserPart::EditBox: return edit_.get();
        case FolderBrowserPart::OkButton: return ok_.get();
        case FolderBrowserPart::CancelButton: return cancel_.get();
        }
        return nullptr;
    }
    // Reveal can bring in folders that have no row yet, so the rows are rebuilt before the search.
    // The size comes from the client rectangle: Left 10, Right 110 and a screen left of 300 give a
    // right edge of 400.
    bool RowScreenRect(const std::string& folder, RECT* rect) {
        FolderTree::Node* node = folders_.Reveal(folder);
        if (!node || node->path != folder) return false;
        Rebuild();
        TTreeNode* row = ViewNodeOf(node);
        if (!row) return false;
        row->MakeVisible();
        const TRect r = view_->NodeRect(row);
        const TPoint topLeft = view_->ClientToScreen({r.Left, r.Top});
        *rect = RECT{topLeft.X, topLeft.Y, topLeft.X + r.Right - r.Left, topLeft.Y + r.Bottom - r.Top};
        return true;
    }

private:
    TLabel* AddLabel(const std::string& text, int top) {
        auto* label = new TLabel(header_.get());
        label->SetParent(header_.get());
        label->SetAutoSize(false);
        label->SetBounds(kMargin, top, header_->Width() - 2 * kMargin, kLineHeight);
        label->SetCaption(AnsiString(text));
        return label;
    }
    // The view shows the folders as the model has them: each folder not yet listed with an
    // empty row under it, so that it can be opened.
    void Rebuild() {
        // The scroll position is remembered as a folder, since Clear frees the rows while the
        // model's nodes stay.
        const TTreeNode* top = view_->TopItem();
        const FolderTree::Node* topFolder = top ? static_cast<const FolderTree::Node*>(top->Data) : nullptr;
        view_->Items()->Clear();
        Add(nullptr, folders_.Top());
        if (TTreeNode* row = topFolder ? ViewNodeOf(topFolder) : nullptr) view_->SetTopItem(row);
        if (TTreeNode* row = selected_ ? ViewNodeOf(selected_) : nullptr) {
            view_->SetSelected(row);
            row->MakeVisible();
        }
    }
    // Adds the folder and, by recursion, its children, each row's Data pointing to its model node.
    // The empty row keeps a null Data, by which Touched tells it apart. Expanding comes last, once
    // there are rows to show.
    void Add(TTreeNode* parent, FolderTree::Node* folder) {
        TTreeNode* row = view_->Items()->AddChild(parent, AnsiString(folder->name));
        row->Data = folder;
        if (!folder->loaded) view_->Items()->AddChild(row, "");
        for (const auto& child : folder->children) Add(row, child.get());
        if (folder->expanded) row->Expand(false);
    }
    // Searches the rows under closed folders too. folder must not be null, or the first empty row
    // would match.
    TTreeNode* ViewNodeOf(const FolderTree::Node* folder) const {
        for (TTreeNode* row = view_->Items()->GetFirstNode(); row; row = row->GetNext())
            if (row->Data == folder) return row;
        return nullptr;
    }
    // After the user's hand on the tree: folders opened for the first time are listed, and a
    // new selection goes to the dialog.
    void Touched() {
        const TTreeNode* picked = view_->Selected();
        // Read before Rebuild frees the picked row. An empty row gives null here and leaves the
        // selection as it was.
        auto* folder = picked ? static_cast<FolderTree::Node*>(picked->Data) : nullptr;
        bool listed = false;
        for (TTreeNode* row = view_->Items()->GetFirstNode(); row; row = row->GetNext()) {
            auto* shown = static_cast<FolderTree::Node*>(row->Data);
            if (!shown) continue;
            // When /usr is first opened, expanded becomes true and Load lists it; Rebuild then
            // puts its real folders in place of the empty row and opens it again from expanded.
            shown->expanded = row->Expanded();
            if (shown->expanded && !shown->loaded) {
                FolderTree::Load(shown);
                listed = true;
            }
        }
        // Waits until the loop is over, because it frees the rows the loop walks.
        if (listed) Rebuild();
        if (folder && folder != selected_) {
            // Set before the message goes out: Select then finds the same folder and leaves the
            // edit box alone.
            selected_ = folder;
            if (edit_) edit_->SetText(AnsiString(folder->name));
            SendMessageA(dialog_, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder->path.c_str()));
        }
    }
    // A selection the dialog took (from the callback or from us) shows in the tree.
    void Select(const std::string& path) {
        FolderTree::Node* folder = folders_.Reveal(path);
        if (!folder) return;
        if (edit_ && folder != selected_) edit_->SetText(AnsiString(folder->name));
        selected_ = folder;
        Rebuild();
    }
    // A double click opens or closes the folder clicked.
    void ToggleSelected() {
        TTreeNode* row = view_->Selected();
        if (!row) return;
        if (row->Expanded()) row->Collapse(false);
        else row->Expand(false);
        // Carries the change into the model; without it the next Rebuild would undo it.
        Touched();
    }
    void KeyPressed(WORD& key) {
        if (key == VK_RETURN) Confirm();
        else if (key == VK_ESCAPE) done_ = true;
        else return;
        key = 0;
    }
    // folder_ is filled only when the box holds something other than the selected name: with
    // "data" selected, "data" leaves it empty and "data2" is resolved. Empty with confirmed_ set
    // means the selection itself stands.
    void Confirm() {
        if (edit_ && selected_ && !edit_->Text().IsEmpty() && edit_->Text().str() != selected_->name)
            folder_ = FolderTree::Resolve(*selected_, edit_->Text().str());
        confirmed_ = true;
        done_ = true;
    }

    FolderBrowserRequest request_;
    HWND dialog_;
    WNDPROC previousProc_ = nullptr;
    // Declared before the controls and so destroyed after them, as the rows' Data points into it.
    FolderTree folders_;
    FolderTree::Node* selected_ = nullptr;
    std::unique_ptr<TPanel> header_;
    TLabel* title_ = nullptr;
    TLabel* status_ = nullptr;
    std::unique_ptr<FolderTreeView> view_;
    std::unique_ptr<TEdit> edit_;
    std::unique_ptr<TPanel> ok_;
    std::unique_ptr<TPanel> cancel_;
    bool done_ = false;
    bool confirmed_ = false;
    std::string folder_;
};

ShownBrowser* shownBrowser = nullptr;

LRESULT DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The pointer is null while the browser's constructor and destructor run; messages arriving
    // then get the default handling.
    return shownBrowser ? shownBrowser->Handle(window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

// The dialog's tree window: its first child, under everything a callback put there since.
HWND TreeOf(HWND dialog) {
    // GW_CHILD gives the topmost child, GW_HWNDLAST the bottom one beside it; a lone child gives
    // itself.
    HWND child = GetWindow(dialog, GW_CHILD);
    return child ? GetWindow(child, GW_HWNDLAST) : nullptr;
}

}  // namespace

bool X11FolderBrowserPresenter::Present(const FolderBrowserRequest& request, std::string& folder) {
    HWND tree = TreeOf(request.dialog);
    // The thread is compared first, so this check reads the plain pointer shownBrowser on the UI
    // thread alone. A refusal leaves folder untouched.
    if (std::this_thread::get_id() != uiThread_ || shownBrowser || !tree) {
        std::fprintf(stderr, "[folder browser] %s (%s) -> Cancel\n", cp1251::ToUtf8(request.title).c_str(),
                     cp1251::ToUtf8(request.selection).c_str());
        return false;
    }
    ShownBrowser browser(request, tree);
    shownBrowser = &browser;
    RunModalWindowLoop(request.dialog, [&] { return browser.Done() || !IsWindow(request.dialog); });
    // Cleared before browser is destroyed, so that no message reaches it through DialogProc while
    // its controls go.
    shownBrowser = nullptr;
    // Empty after a cancel, since Confirm alone fills folder_.
    folder = browser.Folder();
    return browser.Confirmed();
}

bool FolderBrowserPartScreenRect(FolderBrowserPart part, RECT* rect) {
    TWinControl* control = shownBrowser ? shownBrowser->Part(part) : nullptr;
    return control && GetWindowRect(control->Handle(), rect) != FALSE;
}

bool FolderBrowserRowScreenRect(const std::string& folder, RECT* rect) {
    return shownBrowser && shownBrowser->RowScreenRect(folder, rect);
}

bool FolderBrowserStatusText(std::string* text) {
    if (!shownBrowser) return false;
    *text = shownBrowser->StatusText();
    return true;
}
