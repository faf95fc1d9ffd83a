/*
 * Fills a combo box with the names of preset files and loads, saves and deletes the file behind
 * the current name. ReloadItems builds the list through the resorter, Change hands a newly chosen
 * file to the owner, and the two button handlers work on the path from GetCurrentFileName.
 * IsPresetFile checks that path before the box reads, writes or deletes. lastIndex_ is shared by
 * these steps, so that Change can tell a new choice from typing or from the entry already chosen.
 */
#include "v_combo_box.h"

#include <string>

#include "controls/translation/chan_filt.h"
#include "platform/vcl/files_and_dates/file_utils.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/core/type_info.h"
#include "platform/win/windows/window_messages.h"
#include "storage/files/file_system.h"
#include "storage/system/message_boxes.h"
#include "storage/files/replace_file.h"
#include "storage/texts/vformat.h"

namespace {

// A file name without its extension (the part before its last dot), so that the name and the
// extension give that file back ("my.song" of "my.song.txt"); empty without a dot.
AnsiString PresetName(const AnsiString& fileName) {
    // Only the last dot counts, and it goes with the extension, so FilesExtension has to bring its
    // own dot to give the file name back.
    const size_t dot = fileName.str().rfind('.');
    return dot == std::string::npos ? AnsiString() : AnsiString(fileName.str().substr(0, dot));
}

int IndexOfExact(TStrings* items, const AnsiString& text) {
    for (int i = 0; i < items->Count(); ++i)
        if (items->Strings(i) == text) return i;
    return -1;
}

AnsiString StripTrailingSlashes(AnsiString path) {
    while (path.Length() > 1 && (path[path.Length()] == '\\' || path[path.Length()] == '/')) path.SetLength(path.Length() - 1);
    return path;
}

}  // namespace

TVComboBox::TVComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}

TVComboBox::~TVComboBox() {
    // The buttons may outlive the box, and their handlers hold its address, so they get their own
    // handlers back first.
    SetSaveButton(nullptr);
    SetDeleteButton(nullptr);
}

void TVComboBox::PublishProperties(std::vector<PPropInfo>& list) const {
    TCustomComboBox::PublishProperties(list);
    // Static because the list keeps pointers to the entries after this returns.
    static const TPropInfo table[] = {
        {"Text", tkLString, [](const TObject* o) { return static_cast<const TVComboBox*>(o)->Text(); },
         [](TObject* o, const AnsiString& v) { static_cast<TVComboBox*>(o)->SetText(v); }},
        {"SortListFileName", tkLString, [](const TObject* o) { return static_cast<const TVComboBox*>(o)->SortListFileName; },
         [](TObject* o, const AnsiString& v) { static_cast<TVComboBox*>(o)->SortListFileName = v; }},
        {"FilesExtension", tkLString, [](const TObject* o) { return static_cast<const TVComboBox*>(o)->FilesExtension; },
         [](TObject* o, const AnsiString& v) { static_cast<TVComboBox*>(o)->FilesExtension = v; }},
    };
    for (const TPropInfo& info : table) list.push_back(&info);
}

AnsiString TVComboBox::FolderWithoutSlash() const { return StripTrailingSlashes(PresetFolder); }

int TVComboBox::ChosenIndex() const {
    const int index = ItemIndex();
    if (index < 0) return -1;
    // Typing leaves an item index behind whose name no longer matches: with "song" chosen and
    // "song2" in the edit field the result is -1.
    return const_cast<TVComboBox*>(this)->Items()->Strings(index) == Text() ? index : -1;
}

void TVComboBox::ReloadItems() {
    resorter_.Content.DeleteAll();
    resorter_.Order.DeleteAll();
    resorter_.Missing.DeleteAll();
    if (PresetFolder.IsEmpty()) {
        const AnsiString exe = Application ? Application->ExeName() : AnsiString();
        PresetFolder = StripTrailingSlashes(GetFilePathPart(exe, 0)) + "\\Presets";
    }
    PresetFolder = FolderWithoutSlash() + "\\";
    resorter_.Resort(PresetFolder + SortListFileName, true);
    // The index and the text are read before Clear, which can lose the selection.
    lastIndex_ = ItemIndex();
    const AnsiString remembered = Text();
    Items()->Clear();
    for (auto* node = resorter_.Order.head; node; node = node->next) Items()->Add(PresetName(node->item->name));
    int select = -1;
    if (remembered == "_last")
        select = Items()->Count() - 1;
    else if (remembered == "_first")
        select = Items()->Count() > 0 ? 0 : -1;
    else if (!remembered.IsEmpty())
        select = IndexOfExact(Items(), remembered);
    // Also reached when "_last" or "_first" meets an empty list, or when the remembered name is
    // gone.
    if (select < 0) select = lastIndex_ == -1 ? 0 : lastIndex_;
    SetItemIndex(select);
}

AnsiString TVComboBox::GetCurrentFileName(bool& isNew) const {
    const int index = ChosenIndex();
    AnsiString name = index >= 0 ? const_cast<TVComboBox*>(this)->Items()->Strings(index) : AnsiString();
    if (name.IsEmpty()) {
        name = Text();
        // isNew is only ever set here, never reset, so callers start it at false.
        isNew = true;
    }
    return FolderWithoutSlash() + "\\" + name + FilesExtension;
}

bool TVComboBox::IsPresetFile(const AnsiString& fileName) const {
    const AnsiString folder = FolderWithoutSlash() + "\\";
    // The length test leaves at least one character after the folder, which name[1] below needs,
    // as AnsiString counts from 1.
    if (fileName.Length() <= folder.Length() || fileName.SubString(1, folder.Length()) != folder) return false;
    const AnsiString name = fileName.SubString(folder.Length() + 1, fileName.Length());
    // A name that begins with a dot would show as an empty item.
    return IsBareFileName(name) && IsValidFileName(qx(name)) && name[1] != '.';
}

void TVComboBox::Change() {
    const int index = ChosenIndex();
    if (index != -1 && index != lastIndex_) {
        if (OnObjectSelected) OnObjectSelected(this);
        bool isNew = false;
        // Asked for after OnObjectSelected, whose handler may have changed the text; if it no
        // longer names the chosen entry, isNew becomes true and nothing is loaded.
        const AnsiString name = GetCurrentFileName(isNew);
        if (OnLoadObjectBody && !isNew) {
            qx bytes;
            CHARARRAY body;
            if (IsPresetFile(name) && bytes.LoadFromFile(name, -1)) body.assign(bytes.c_str(), bytes.c_str() + bytes.count);
            // Called even when the file could not be read; the body is then empty.
            OnLoadObjectBody(this, body);
        }
        if (saveButton_) saveButton_->SetEnabled(false);
    } else if (saveButton_) {
        saveButton_->SetEnabled(true);
    }
    // Typing makes this -1, so choosing the same entry again afterwards loads it again.
    lastIndex_ = index;
    TCustomComboBox::Change();
}

bool TVComboBox::SaveBody(const AnsiString& fileName, bool isNew) {
    CHARARRAY body;
    OnReturnFileBodyToSave(this, body);
    if (!IsPresetFile(fileName)) {
        StopMessage(AnsiString("Invalid preset name: ") + GetCurrentObjectName(), "Stop");
        return false;
    }
    // Only a typed name is asked about; saving over the chosen entry needs no question.
    if (isNew && FileExistsW(WideString(fileName)) &&
        !AskYesNo(GetCurrentObjectName() + " \xF3\xE6\xE5 \xF1\xF3\xF9\xE5\xF1\xF2\xE2\xF3\xE5\xF2, \xEE\xE1\xED\xEE\xE2\xE8\xF2\xFC ?",
                  "Stop"))
        return false;
    // Counts as success, so hSavePress still disables the save button.
    if (body.empty()) return true;
    const bool saved = ForceDirectories(FolderWithoutSlash()) && SaveWholeFile(fileName, [&](xFile& to) {
        const auto n = static_cast<uint32_t>(body.size());
        // With elements of one byte, Write's result is compared with the byte count, so a short
        // write fails the save.
        return to.Write(body.data(), 1, n) == static_cast<int32_t>(n);
    });
    if (!saved) {
        StopMessage(AnsiString("The preset cannot be saved: ") + fileName, "Stop");
        return false;
    }
    // Only a new name changes the list; the reload finds it again through the edit text and
    // selects it.
    if (isNew) ReloadItems();
    return true;
}

void TVComboBox::hSavePress(TObject* Sender) {
    bool isNew = false;
    AnsiString name = GetCurrentFileName(isNew);
    bool allow = true;
    // The handler may change the name or refuse the save; SaveBody gets the name as the handler
    // left it.
    if (OnSave) OnSave(this, name, allow);
    if (allow && ManageFiles && OnReturnFileBodyToSave) allow = SaveBody(name, isNew);
    if (allow && saveButton_) saveButton_->SetEnabled(false);
    lastIndex_ = ItemIndex();
    // The button's own handler runs last, whether or not the save was allowed or succeeded.
    if (savedSaveClick_) savedSaveClick_(Sender);
}

void TVComboBox::hDeletePress(TObject* Sender) {
    bool isNew = false;
    AnsiString name = GetCurrentFileName(isNew);
    bool allow = true;
    if (OnDelete) OnDelete(this, name, allow);
    // Without ManageFiles the box deletes nothing itself and leaves the work to OnDelete.
    if (allow && ManageFiles) {
        const AnsiString object = GetCurrentObjectName();
        // The edit text is looked up in the list, so a typed name that matches an entry can be
        // deleted too.
        if (IndexOfExact(Items(), object) < 0 || !IsPresetFile(name)) {
            StopMessage(AnsiString("Invalid preset name: ") + object, "Stop");
        } else if (!AskDeleteFile ||
                   AskYesNo(AnsiString("\xD3\xE4\xE0\xEB\xE8\xF2\xFC '") + object + "' ?", "Stop")) {
            DeleteFile(name);
            ReloadItems();
        }
    }
    lastIndex_ = ItemIndex();
    if (savedDeleteClick_) savedDeleteClick_(Sender);
}

void TVComboBox::TakeButton(TSpeedButton*& slot, TNotifyEvent& saved, TSpeedButton* button, bool save) {
    if (slot == button) return;
    if (slot) {
        slot->OnClick = saved;
        RemoveFreeNotification(slot);
    }
    saved = nullptr;
    slot = button;
    if (!button) return;
    // Taken before OnClick is replaced; otherwise saved would hold the box's own handler and a
    // press would call itself without end.
    saved = button->OnClick;
    if (save)
        button->OnClick = [this](TObject* sender) { hSavePress(sender); };
    else
        button->OnClick = [this](TObject* sender) { hDeletePress(sender); };
    // Has Notification called when the button is destroyed, so that the slot does not keep a
    // dangling pointer.
    FreeNotification(button);
}

void TVComboBox::Notification(TComponent* component, TOperation operation) {
    TCustomComboBox::Notification(component, operation);
    if (operation != opRemove) return;
    // The button is going away, so its handler is dropped rather than put back as TakeButton does.
    if (component == saveButton_) saveButton_ = nullptr, savedSaveClick_ = nullptr;
    if (component == deleteButton_) deleteButton_ = nullptr, savedDeleteClick_ = nullptr;
    if (component == BkImage) BkImage = nullptr;
}

void TVComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (Style() == csOwnerDrawFixed && OnDrawItem) {
        TCustomComboBox::DrawItem(index, rect, state);
        return;
    }
    TCanvas& c = *Canvas();
    TPicture* picture = BkImage ? BkImage->Picture() : nullptr;
    if (picture && picture->Graphic())
        c.Draw(0, 0, *picture->Graphic());
    else
        c.FillRect(rect);
    // An index outside the list, such as -1 for no selection, gets the background alone.
    if (index >= 0 && index < Items()->Count()) c.TextOut(rect.Left + 2, rect.Top, Items()->Strings(index));
}

void TVComboBox::DefaultHandler(TMessage& message) {
    if (message.Msg == WM_ERASEBKGND) {
        // A nonzero result tells Windows that the background is already erased; DrawItem paints it
        // with each item.
        message.Result = 1;
        return;
    }
    TCustomComboBox::DefaultHandler(message);
}
