/*
 * Shows an open or save dialog as a modal form and returns what the user chose. The form owns the
 * controls, while a FileDialogFolder keeps the folder, filter and entries and judges the typed
 * text; the list is refilled from it after a change. Rows picked in the list become text in the
 * name field, and confirming reads that field alone. Buttons, keys and closing end the dialog by
 * setting a flag that the modal loop polls. A file-wide pointer to the form on screen refuses a
 * second dialog and lets the functions at the end find its parts.
 */
#include "x11_file_dialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/text/codepage.h"
#include "platform/vcl/controls/combo_box.h"
#include "platform/vcl/controls/edit.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/graphics.h"
#include "platform/vcl/controls/list_box.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/stdctrls.h"
#include "platform/win/windows/message_box.h"
#include "platform/win/input/user_input.h"
#include "file_dialog_folder.h"

namespace {

constexpr int kMargin = 10;
constexpr int kWidth = 480;
constexpr int kLabelWidth = 80;   // "Files of type:" and the other captions before their fields
constexpr int kFieldHeight = 21;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kRowGap = 8;
constexpr int kListTop = 32;
constexpr int kListHeight = 242;  // fifteen rows and the edges
// The mark drawn in DrawItem starts 3 pixels into the row and is 12 wide, so it ends at 15 and
// leaves a gap of 3 before the name.
constexpr int kGlyphWidth = 18;   // the room before a name for the folder mark
constexpr TColor kFolderColor = 0x40D0F0;  // manila

// The list of entries: every chosen row drawn chosen, folders with a mark before their name.
// With multiple set, Ctrl toggles a row and Shift takes the run from the last row clicked.
class EntryList : public TListBox {
public:
    // Owner drawing sends the rows through DrawItem, which paints from chosen_ and so can show
    // several chosen rows.
    explicit EntryList(TComponent* owner) : TListBox(owner) { SetStyle(lbOwnerDrawFixed); }
    bool multiple = false;
    std::vector<bool> folders;  // per row
    // The rows chosen changed by the user's hand.
    std::function<void()> OnPick;

    // Replaces the rows and forgets the choice. folders, the items and chosen_ are matched by row
    // index, so they must be rebuilt together. OnPick is not called from here, so a refill leaves
    // the name field alone.
    void Fill(const std::vector<FileDialogEntry>& list) {
        folders.clear();
        Items()->BeginUpdate();
        Items()->Clear();
        for (const FileDialogEntry& e : list) {
            folders.push_back(e.folder);
            Items()->Add(e.name);
        }
        Items()->EndUpdate();
        chosen_.assign(list.size(), false);
        // Old row numbers mean nothing in the new list. Without an anchor, a Shift click chooses
        // just the row clicked.
        anchor_ = -1;
        SetItemIndex(-1);
        SetTopIndex(0);
    }
    // Gives the rows from top to bottom, whatever order they were clicked in.
    std::vector<int> Chosen() const {
        std::vector<int> rows;
        for (size_t i = 0; i < chosen_.size(); ++i)
            if (chosen_[i]) rows.push_back(static_cast<int>(i));
        return rows;
    }

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        // Read before the base class handles the click, so that it is the row the user saw under
        // the pointer.
        const int row = ItemAtPos({x, y});
        TListBox::MouseDown(button, shift, x, y);
        // The second press of a double click must not toggle or choose again; opening the row is
        // left to OnDblClick.
        if (button != mbLeft || row < 0 || (shift & ssDouble)) return;
        // The anchor stays put during Shift clicks: with anchor 2, a click on row 5 chooses 2 to
        // 5, and a further one on row 3 chooses 2 to 3. Shift wins over Ctrl once there is an
        // anchor.
        if (multiple && (shift & ssShift) && anchor_ >= 0) {
            std::fill(chosen_.begin(), chosen_.end(), false);
            for (int i = std::min(anchor_, row); i <= std::max(anchor_, row); ++i) chosen_[static_cast<size_t>(i)] = true;
        } else if (multiple && (shift & ssCtrl)) {
            chosen_[static_cast<size_t>(row)] = !chosen_[static_cast<size_t>(row)];
            // The row becomes the anchor even when the click has just unchosen it.
            anchor_ = row;
        } else {
            ChooseOnly(row);
        }
        Invalidate();
        if (OnPick) OnPick();
    }
    // Comparing the index before and after the base class's work finds the keys that moved the
    // row, whichever they are. Such a move chooses that single row, even when multiple is set.
    void KeyDown(WORD& key, TShiftState shift) override {
        const int before = ItemIndex();
        TListBox::KeyDown(key, shift);
        if (ItemIndex() == before || ItemIndex() < 0) return;
        ChooseOnly(ItemIndex());
        if (OnPick) OnPick();
    }
    void DrawItem(int index, TRect rect, TOwnerDrawState) override {
        TCanvas& c = *Canvas();
        // Fill sizes chosen_ after the items are in, so a row beyond its end is drawn as not
        // chosen.
        const bool chosen = static_cast<size_t>(index) < chosen_.size() && chosen_[static_cast<size_t>(index)];
        c.Brush.Color = chosen ? clHighlight : Color();
        c.Font.Color = chosen ? clHighlightText : clWindowText;
        c.FillRect(rect);
        if (folders[static_cast<size_t>(index)]) {
            // A folder: a small filled tab-topped box.
            const int left = rect.Left + 3, top = rect.Top + 4;
            c.Pen.Color = clWindowText;
            c.Brush.Color = kFolderColor;
            c.Rectangle(left, top + 2, left + 12, top + 10);
            c.Rectangle(left, top, left + 5, top + 3);
            c.Brush.Color = chosen ? clHighlight : Color();
        }
        // The clear brush keeps the text from painting over the row's background; solid is put
        // back because the next row's FillRect uses the same canvas.
        c.Brush.Style = bsClear;
        c.TextOut(rect.Left + kGlyphWidth, rect.Top + 1, Items()->Strings(index));
        c.Brush.Style = bsSolid;
    }

private:
    void ChooseOnly(int row) {
        std::fill(chosen_.begin(), chosen_.end(), false);
        chosen_[static_cast<size_t>(row)] = true;
        anchor_ = row;
    }
    std::vector<bool> chosen_;
    int anchor_ = -1;
};

// Makes a push button out of a panel; the caller attaches OnClick. The parent is passed as owner
// too, so nothing here deletes the button.
TPanel* MakeButton(TWinControl* parent, const char* caption, int left, int top) {
    auto* button = new TPanel(parent);
    button->SetParent(parent);
    button->Caption = caption;
    button->SetBounds(left, top, kButtonWidth, kButtonHeight);
    return button;
}

TLabel* MakeLabel(TWinControl* parent, const char* caption, int left, int top) {
    auto* label = new TLabel(parent);
    label->SetParent(parent);
    label->SetCaption(caption);
    label->SetBounds(left, top, kLabelWidth, kFieldHeight);
    return label;
}

// The dialog's form, built whole in its constructor. It ends by raising done_, and answer_ keeps
// its default value unless Confirm gets files from folder_, so every other way out reads as a
// cancel.
class FileDialogForm : public TForm {
public:
    explicit FileDialogForm(const FileDialogRequest& request) : TForm(nullptr), request_(request), folder_(request) {
        SetCaption(request.title);
        SetBorderStyle(bsDialog);
        // The form sees keys before the focused control does, so that KeyPressed can act on Enter
        // and Escape wherever the focus is.
        KeyPreview = true;
        MakeLabel(this, "Look in:", kMargin, kMargin);
        path_ = new TLabel(this);
        path_->SetParent(this);
        // A long path must not resize the label past the width set below.
        path_->SetAutoSize(false);
        path_->SetBounds(kMargin + kLabelWidth, kMargin, kWidth - 2 * kMargin - kLabelWidth, kFieldHeight);

        list_ = new EntryList(this);
        list_->SetParent(this);
        list_->SetBounds(kMargin, kListTop, kWidth - 2 * kMargin, kListHeight);
        list_->multiple = (request.options & ofAllowMultiSelect) != 0;
        list_->OnPick = [this] { Picked(); };
        list_->OnDblClick = [this](TObject*) { OpenRow(list_->ItemIndex()); };

        const int fieldLeft = kMargin + kLabelWidth;
        // Three margins: left edge, between field and button, right edge. That gives 480 - 30 - 80
        // - 75 = 295, so the field runs from 90 to 385 and the button from 395 to 470.
        const int fieldWidth = kWidth - 3 * kMargin - kLabelWidth - kButtonWidth;
        const int buttonLeft = kWidth - kMargin - kButtonWidth;
        const int nameTop = kListTop + kListHeight + kRowGap;
        MakeLabel(this, "File name:", kMargin, nameTop + 3);
        name_ = new TEdit(this);
        name_->SetParent(this);
        name_->SetBounds(fieldLeft, nameTop, fieldWidth, kFieldHeight);
        name_->SetText(folder_.StartName());
        ok_ = MakeButton(this, request.save ? "Save" : "Open", buttonLeft, nameTop);
        ok_->OnClick = [this](TObject*) { Confirm(); };

        const int filterTop = nameTop + kButtonHeight + kRowGap;
        MakeLabel(this, "Files of type:", kMargin, filterTop + 3);
        filter_ = new TComboBox(this);
        filter_->SetParent(this);
        filter_->SetStyle(csDropDownList);
        filter_->SetBounds(fieldLeft, filterTop, fieldWidth, kFieldHeight);
        for (const FileFilterEntry& entry : folder_.Filters()) filter_->Items()->Add(entry.description);
        // Filter indexes count from 1 and combo box rows from 0, so filter 1 is row 0; OnChange
        // below converts back.
        filter_->SetItemIndex(folder_.FilterIndex() - 1);
        filter_->SetEnabled(!folder_.Filters().empty());
        // Attached after the first index is set, so only later changes refill the list.
        filter_->OnChange = [this](TObject*) {
            folder_.SetFilterIndex(filter_->ItemIndex() + 1);
            Refill();
        };
        cancel_ = MakeButton(this, "Cancel", buttonLeft, filterTop);
        cancel_->OnClick = [this](TObject*) { done_ = true; };

        OnKeyDown = [this](TObject*, WORD& key, TShiftState) { KeyPressed(key); };
        // The form lives on the stack of Present, so closing may only hide it; done_ is what ends
        // the modal loop.
        OnClose = [this](TObject*, TCloseAction& action) {
            done_ = true;
            action = caHide;
        };
        SetPosition(poScreenCenter);
        // The height comes to 313 + 23 + 10 = 346. The zero position is a placeholder, as the form
        // is centred on the screen.
        SetBounds(0, 0, kWidth, filterTop + kButtonHeight + kMargin);
        Refill();
    }

    bool Done() const { return done_; }
    const FileDialogAnswer& Answer() const { return answer_; }
    const FileDialogFolder& Folder() const { return folder_; }
    // Selecting the whole text lets the user's first keystroke replace the suggested name.
    void FocusName() {
        FocusControl(name_);
        name_->SelectAll();
    }
    TWinControl* Part(FileDialogPart part) const {
        switch (part) {
        case FileDialogPart::NameField: return name_;
        case FileDialogPart::FilterBox: return filter_;
        case FileDialogPart::OkButton: return ok_;
        case FileDialogPart::CancelButton: return cancel_;
        }
        return nullptr;
    }
    bool RowScreenRect(const AnsiString& name, RECT* rect) {
        const int row = list_->Items()->IndexOf(name);
        if (row < 0) return false;
        // Scrolls only when the row is out of view: with top row 10 and 15 visible rows, rows 10
        // to 24 stay where they are and row 25 becomes the top one.
        if (row < list_->TopIndex() || row >= list_->TopIndex() + list_->VisibleRows()) list_->SetTopIndex(row);
        const TRect r = list_->ItemRect(row);
        const TPoint topLeft = list_->ClientToScreen({r.Left, r.Top});
        *rect = RECT{topLeft.X, topLeft.Y, topLeft.X + r.Right - r.Left, topLeft.Y + r.Bottom - r.Top};
        return true;
    }

private:
    void Refill() {
        path_->SetCaption(AnsiString(folder_.Folder()));
        list_->Fill(folder_.Entries());
    }
    // The files chosen in the list become the typed names.
    void Picked() {
        // Chosen folders are skipped, and when nothing but folders is chosen the name field keeps
        // what it had.
        std::vector<AnsiString> files;
        for (int row : list_->Chosen())
            if (!list_->folders[static_cast<size_t>(row)]) files.push_back(list_->Items()->Strings(row));
        if (!files.empty()) name_->SetText(AnsiString(FileDialogFolder::TypedFor(files)));
    }
    void OpenRow(int row) {
        // Covers the -1 that stands for no current row.
        if (row < 0 || row >= list_->Items()->Count()) return;
        // A file goes through Confirm, which reads the name field that Picked filled when the row
        // was chosen. A folder replaces the list only if it could be opened; otherwise the present
        // one stays.
        if (!list_->folders[static_cast<size_t>(row)]) {
            Confirm();
        } else if (folder_.Open(list_->Items()->Strings(row).str())) {
            Refill();
        }
    }
    // While the filter list is dropped down, Enter and Escape are left to it. Elsewhere the key is
    // set to 0 once used, so that the focused control does not act on it as well.
    void KeyPressed(WORD& key) {
        if (key == VK_ESCAPE && !filter_->DroppedDown()) {
            done_ = true;
            key = 0;
        } else if (key == VK_RETURN && !filter_->DroppedDown()) {
            if (ActiveControl() == list_) OpenRow(list_->ItemIndex());
            else Confirm();
            key = 0;
        }
    }
    // Hands the typed text to folder_ and acts on its verdict. Only Chosen ends the dialog; the
    // other outcomes leave it open for another try.
    void Confirm() {
        std::vector<AnsiString> chosen;
        switch (folder_.Take(name_->Text().str(), chosen)) {
        case FileDialogFolder::Outcome::Nothing: return;
        case FileDialogFolder::Outcome::Opened:
            // The text has served to change folder, so it is cleared; left there, the next Confirm
            // would apply it again inside the new folder.
            name_->SetText("");
            Refill();
            return;
        case FileDialogFolder::Outcome::Missing: {
            // For this outcome chosen carries the missing name in its first element.
            const AnsiString text = chosen[0] + "\nFile not found.\nCheck the file name and try again.";
            MessageBoxA(Handle(), text.c_str(), request_.title.c_str(), MB_OK | MB_ICONWARNING);
            return;
        }
        case FileDialogFolder::Outcome::Chosen:
            answer_ = FileDialogAnswer{true, std::move(chosen), folder_.FilterIndex()};
            done_ = true;
            return;
        }
    }

    FileDialogRequest request_;
    FileDialogFolder folder_;
    TLabel* path_;
    EntryList* list_;
    TEdit* name_;
    TComboBox* filter_;
    TPanel* ok_;
    TPanel* cancel_;
    bool done_ = false;
    FileDialogAnswer answer_;
};

// Set only while Present runs its modal loop.
FileDialogForm* shownDialog = nullptr;

// The headless presenter's answer: the request on stderr, and a cancel.
FileDialogAnswer Cancelled(const FileDialogRequest& request) {
    std::fprintf(stderr, "[file dialog] %s (%s) -> Cancel\n", cp1251::ToUtf8(request.title.str()).c_str(),
                 cp1251::ToUtf8(request.initialDir.str()).c_str());
    return {};
}

}  // namespace

FileDialogAnswer X11FileDialogPresenter::Present(const FileDialogRequest& request) {
    // The form and its loop belong to the UI thread, so a call from another thread is answered
    // with a cancel. So is a call made while a dialog is up, which can happen because the modal
    // loop goes on dispatching messages.
    if (std::this_thread::get_id() != uiThread_ || shownDialog) return Cancelled(request);
    FileDialogForm dialog(request);
    dialog.Show();
    dialog.FocusName();
    shownDialog = &dialog;
    // The second condition ends the loop when the form was hidden without done_ being raised; the
    // answer is then still the default one.
    RunModalWindowLoop(dialog.Handle(), [&] { return dialog.Done() || !dialog.Visible(); });
    // Must be cleared before dialog goes out of scope, or the functions below would reach a
    // destroyed form.
    shownDialog = nullptr;
    return dialog.Answer();
}

// Gives false when no dialog is up or the control's window has no rectangle to report.
bool FileDialogPartScreenRect(FileDialogPart part, RECT* rect) {
    TWinControl* control = shownDialog ? shownDialog->Part(part) : nullptr;
    return control && GetWindowRect(control->Handle(), rect) != FALSE;
}

bool FileDialogRowScreenRect(const AnsiString& name, RECT* rect) {
    return shownDialog && shownDialog->RowScreenRect(name, rect);
}

// Leaves *folder untouched when it returns false.
bool FileDialogShownFolder(std::string* folder) {
    if (!shownDialog) return false;
    *folder = shownDialog->Folder().Folder();
    return true;
}
