#pragma once
// TVComboBox chooses among preset files kept in one folder. The list shows the preset names
// (file names without their extension) in the order an order file of the folder keeps
// (SortListFileName, see vDirResorter); choosing an entry hands the file's bytes to the owner
// (OnLoadObjectBody); the save button writes the owner's bytes (OnReturnFileBodyToSave) under
// the chosen or typed name, and the delete button removes the chosen file after a question.
//
// The preset folder defaults to the host program's folder + "\Presets". A typed name must be
// one bare file name (no separator, "..", drive colon, control character, quote); the box
// writes only inside its folder and deletes only a listed preset. A preset is replaced through
// a temporary file renamed over it; a failed save is reported and keeps the old file, and an
// empty body writes and deletes nothing.
//
// Threads: the UI thread only.
#include <functional>
#include <vector>

#include "controls/folders/dir_resorter.h"
#include "platform/vcl/controls/buttons.h"
#include "platform/vcl/controls/combo_box.h"
#include "platform/vcl/graphics/image.h"

using CHARARRAY = std::vector<char>;
using TPresetFileEvent = std::function<void(TObject* Sender, AnsiString& fileName, bool& allow)>;
using TPresetBodyEvent = std::function<void(TObject* Sender, CHARARRAY& body)>;

class TVComboBox : public TCustomComboBox {
public:
    explicit TVComboBox(TComponent* AOwner);
    ~TVComboBox() override;
    AnsiString ClassName() const override { return "TVComboBox"; }
    void PublishProperties(std::vector<PPropInfo>& list) const override;

    // Rebuilds the list from the folder and the order file (rewritten), then selects the entry
    // the edit text names ("_last", "_first" or a name), else the one chosen before.
    void ReloadItems();
    // The edit field's text.
    AnsiString GetCurrentObjectName() const { return Text(); }
    // Folder + "\" + name + FilesExtension: the chosen entry's name, or the edit text, and then
    // isNew becomes true.
    AnsiString GetCurrentFileName(bool& isNew) const;

    TSpeedButton* SaveButton() const { return saveButton_; }
    TSpeedButton* DeleteButton() const { return deleteButton_; }
    // The box's handler takes the button's place; the previous button gets its own back.
    void SetSaveButton(TSpeedButton* button) { TakeButton(saveButton_, savedSaveClick_, button, true); }
    void SetDeleteButton(TSpeedButton* button) { TakeButton(deleteButton_, savedDeleteClick_, button, false); }
    void hSavePress(TObject* Sender);
    void hDeletePress(TObject* Sender);

    AnsiString PresetFolder;
    AnsiString SortListFileName = "list.lst";
    AnsiString FilesExtension;
    bool ManageFiles = true;
    bool AskDeleteFile = true;
    TImage* BkImage = nullptr;

    TPresetFileEvent OnSave;
    TPresetFileEvent OnDelete;
    TNotifyEvent OnObjectSelected;
    TPresetBodyEvent OnLoadObjectBody;
    TPresetBodyEvent OnReturnFileBodyToSave;

protected:
    void Change() override;
    void DrawItem(int index, TRect rect, TOwnerDrawState state) override;
    void DefaultHandler(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The chosen item, or -1 when the edit text is not the chosen item's (typed).
    int ChosenIndex() const;
    AnsiString FolderWithoutSlash() const;
    // The name is one bare name in the preset folder.
    bool IsPresetFile(const AnsiString& fileName) const;
    bool SaveBody(const AnsiString& fileName, bool isNew);
    void TakeButton(TSpeedButton*& slot, TNotifyEvent& saved, TSpeedButton* button, bool save);

    int lastIndex_ = -2;
    vDirResorter resorter_;
    TSpeedButton* saveButton_ = nullptr;
    TSpeedButton* deleteButton_ = nullptr;
    TNotifyEvent savedSaveClick_;
    TNotifyEvent savedDeleteClick_;
};
