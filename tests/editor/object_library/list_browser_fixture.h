/*
 * Gives each test a browser form without a parent, shown at a fixed size, and deletes it
 * afterwards. Press drives a control with recorded key state and key messages. ShownNames reads
 * the rows left by the filter, while GroupNames and EntryNames walk the stored lists, so a test
 * can tell an entry that is hidden from one that is gone.
 */
#pragma once
// A list browser on its own, shown, with scripted boxes and dialogs and keys sent as the window
// system sends them (the modifiers held while the key message runs).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/object_library/object_library_form.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/dialogs_folder.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/message_box.h"
#include "platform/win/windows/windows_model.h"
#include "support/temp_dir.h"
#include "list_texts.h"

namespace browser_testing {

class ListBrowserTest : public testing::Test {
protected:
    ListBrowserTest() {
        PumpWindowMessages();
        browser = new TfrmObjLib(nullptr);
        browser->SetBounds(0, 0, 555, 250);
        browser->Show();
    }
    ~ListBrowserTest() override {
        delete browser;
        ReleaseAllKeys();
        PumpWindowMessages();
    }

    // The modifiers go down before the key and come up after its WM_KEYUP, so a handler that reads
    // the key state during either message finds them held.
    void Press(TWinControl* control, WORD key, TShiftState shift = 0) {
        const int mods[][2] = {{ssShift, VK_SHIFT}, {ssCtrl, VK_CONTROL}, {ssAlt, VK_MENU}};
        for (auto [flag, vk] : mods)
            if (shift & flag) RecordKeyTransition(vk, true);
        RecordKeyTransition(key, true);
        control->Perform(WM_KEYDOWN, key, 0);
        RecordKeyTransition(key, false);
        control->Perform(WM_KEYUP, key, 0);
        for (auto [flag, vk] : mods)
            if (shift & flag) RecordKeyTransition(vk, false);
    }
    std::string Cell(TVStringGrid* grid, int col, int row) const { return grid->GetCell(col, row).str(); }
    // The names shown in the entry grid's rows.
    std::vector<std::string> ShownNames() const {
        std::vector<std::string> names;
        for (auto* entry : browser->Shown) names.push_back(entry->name.str());
        return names;
    }
    std::vector<std::string> GroupNames() const {
        std::vector<std::string> names;
        for (auto* g = browser->Lib.Groups.head; g; g = g->next) names.push_back(g->item->name.str());
        return names;
    }
    std::vector<std::string> EntryNames(int group) {
        std::vector<std::string> names;
        for (auto* e = browser->Lib.Groups[group]->Items.head; e; e = e->next) names.push_back(e->item->name.str());
        return names;
    }
    // Rows count from 1 under the header. Columns 1 to 3 are taken, which leaves out the number
    // column 0.
    void SelectEntryRows(int top, int bottom) {
        browser->sgOList->SetRow(top);
        browser->sgOList->SetSelection(TGridRect{1, top, 3, bottom});
    }

    // Members are built before the constructor body makes the form and destroyed after the
    // destructor body deletes it, so the form does not outlive the scripts.
    testing_support::TempDir files;
    MessageBoxScript boxes;
    FileDialogScript dialogs;
    FolderBrowserScript folders;
    TfrmObjLib* browser = nullptr;
};

}  // namespace browser_testing
