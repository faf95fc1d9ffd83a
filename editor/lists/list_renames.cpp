// Names typed into the instrument, wave and profile lists' cell editors: each change renames the
// item the editor opened on, while the model the list showed then stands; the edit's end (Enter,
// a click elsewhere, the editor's close) leaves the cell showing the name kept and says what the
// typing lost in the library's code page.
#include <string>

#include "controls/grids/v_string_grid.h"
#include "editor/main_form/main_form.h"
#include "list_texts.h"
#include "storage/system/message_boxes.h"

void TfrmMain::BeginCellRename(const AnsiString& text, const void* item) {
    EditText = text;
    renamedModel_ = ListedModel();
    renamedTo_.reset();
    renamedItem_ = item;
    typedNameLost_.Restart();
}

void TfrmMain::FinishListEdits() {
    // Each change of the cell renamed the item already, an emptied cell back to its listed name.
    renamedModel_.reset();
}

void TfrmMain::EndCellEditUnlessListed(TVStringGrid* grid, const void* listedThere) {
    if (!grid->EditorMode()) return;
    const bool stays = renamedModel_ && *renamedModel_ == vModelStamp::Of(Sampler) && listedThere == renamedItem_;
    if (!stays) grid->SetEditorMode(false);
}

void TfrmMain::RenameFromCell(TVStringGrid* grid, int row, const AnsiString& typed, const char* defaultPrefix,
                              const char* item, const void* listed,
                              const std::function<AnsiString(const AnsiString&)>& rename) {
    // None: no edit is open, or a restore ended it (its last text renames nothing).
    if (!renamedModel_) return;
    const bool ended = !grid->EditorMode();
    if (const vModelStamp asked = *renamedModel_; !(asked == vModelStamp::Of(Sampler))) {
        // Said once: the editor closes, and the lists show what is there now.
        renamedModel_.reset();
        grid->SetEditorMode(false);
        ShowInstrumentAgain();
        AnswerStands(asked, "nothing was renamed");
        return;
    }
    // An emptied cell keeps the name it opened with (its row's default name for an item without
    // one) from then on, whatever ends the edit. Nothing is renamed once the row lists another item
    // than the editor opened on, and a name the item took already renames nothing again.
    const AnsiString name = !typed.IsEmpty() ? typed : !EditText.IsEmpty() ? EditText : NumberedName(defaultPrefix, row - 1);
    const bool same = listed && listed == renamedItem_;
    if (same && !(renamedTo_ && renamedTo_->typed == name)) renamedTo_ = vRenamed{name, rename(name)};
    if (!ended) return;
    const AnsiString kept = same && renamedTo_ ? renamedTo_->kept : AnsiString();
    renamedModel_.reset();
    grid->SetCell(1, row, kept.IsEmpty() ? EditText : kept);
    // After the rename, so that no restore can come between the check and the act.
    if (const std::string words = typedNameLost_.Since(); !words.empty() && !kept.IsEmpty())
        WarnMessage(AnsiString((words + ". The " + item + " is now named \"" + kept.str() + "\".").c_str()), "Warning");
}
