/*
 * Drives the list browser through its controls and compares the places that have to agree: the
 * grids, the library in memory and the list file read back into a fresh vObjLib. A list opened
 * from text has no file name, while one opened from a path is written by ProcessPendingSave, the
 * work of the idle, once something has changed. Answers and file choices are queued before the
 * action that asks for them. Derived fixtures add a second browser on the same file, a log of the
 * keys passed on, and the main form around the browser.
 */
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "list_browser_fixture.h"
#include "storage/files/listing_fault.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/input/headless_input.h"
#include "storage/files/read_fault.h"

namespace fs = std::filesystem;
using namespace browser_testing;

namespace {

TEST_F(ListBrowserTest, StartsEmptyAndUnnamedWithBothBarsHidden) {
    EXPECT_EQ(browser->lbTitle->Caption().str(), "Instrument list");
    EXPECT_EQ(browser->lbHint->Caption().str(), "NOT SELECTED");
    EXPECT_FALSE(browser->pnlFilt->Visible());
    EXPECT_FALSE(browser->pnlSearch->Visible());
    // The header and one blank row: the entry grid keeps a row even when there is nothing to show.
    EXPECT_EQ(browser->sgOList->RowCount(), 2);
    EXPECT_EQ(Cell(browser->sgOList, 1, 0), "Name");
    EXPECT_EQ(browser->sbAddFiles->Hint.str(), "Add file to group");
    // -1 stands for no insert position waiting; AddFiles leaves it at -1 again once it has placed
    // its files.
    EXPECT_EQ(browser->InsertPos, -1);
    browser->RefreshAll();
    EXPECT_EQ(browser->sgGList->RowCount(), 1) << "no groups: one empty row";
    // The blank row can be clicked although no group stands behind it. The handler has to check
    // the row against the list, or it would look up a group that does not exist.
    browser->sgGList->SetRow(0);
    browser->sgGList->OnClick(browser->sgGList);
    EXPECT_EQ(browser->Lib.Current, nullptr);
    EXPECT_EQ(browser->sgOList->RowCount(), 2);
}

TEST_F(ListBrowserTest, OpensAListTextUnnamedOnItsFirstGroupAndRemembersEachGroupsEntry) {
    // With false the argument is the list text itself, not a path, so the list has no file name.
    // Group 0 gets the entries g0e0.wav to g0e2.wav and group 1 gets g1e0.wav to g1e2.wav.
    browser->OpenList(AnsiString(ListText({"Drums", "Bass"}, 3)), false);
    EXPECT_TRUE(browser->Lib.FileName.IsEmpty());
    EXPECT_FALSE(browser->Lib.Modified);
    EXPECT_EQ(Cell(browser->sgGList, 0, 1), "Bass");
    EXPECT_EQ(browser->Lib.Current, browser->Lib.Groups[0]);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"g0e0.wav", "g0e1.wav", "g0e2.wav"}));
    // The number column counts from 0 while the rows count from 1 under the header, so row 3 shows
    // 2.
    EXPECT_EQ(Cell(browser->sgOList, 0, 3), "2");

    // the main form hears of the entry entered and the one left
    std::vector<std::string> selected;
    browser->OnItemSelect = [&](TfrmObjLib*, vObjGroup*, vLibObjRec* entered, vLibObjRec* left) {
        selected.push_back((entered ? entered->name.str() : "-") + "<" + (left ? left->name.str() : "-"));
    };
    browser->sgOList->SetRow(2);
    MISCTVSTRINGGRIDITEM rowChanged = 0;
    // The change handler is called directly after the row is set, and the log still has to hold
    // one report for this move: g0e1.wav entered, g0e0.wav left. SelectNextItem then goes from row
    // 2 to row 3 and adds the second report. Its next call finds no row below and adds none.
    browser->sgOList->OnMiscChanged(browser->sgOList, rowChanged);
    browser->SelectNextItem();
    EXPECT_EQ(selected, (std::vector<std::string>{"g0e1.wav<g0e0.wav", "g0e2.wav<g0e1.wav"}));
    browser->SelectNextItem();
    EXPECT_EQ(selected.size(), 2u) << "the last row stays";
    // The callback holds a reference to the local log, and the form lives on until the fixture is
    // destroyed, so the callback is taken off before the log goes.
    browser->OnItemSelect = nullptr;

    // the entry chosen in a group comes back with the group, found by its path under a filter
    browser->sgOList->SetRow(3);
    browser->sgOList->OnMiscChanged(browser->sgOList, rowChanged);
    EXPECT_EQ(browser->lbHint->Caption().str(), "\\G0\\E2.WAV");
    browser->sgGList->SetRow(1);
    EXPECT_EQ(browser->Lib.Current, browser->Lib.Groups[1]);
    // The button state is set before the handler is called because the same handler serves both
    // pressing and releasing the button.
    browser->sbFiltFind->SetDown(true);
    browser->sbFiltFind2Click(nullptr);
    // The mask leaves one entry of the first group, so g0e2.wav, chosen on row 3, now stands on
    // row 1. A remembered row number would point past the end of the filtered grid.
    browser->edNameFilter->SetText("*2*");
    browser->sgGList->SetRow(0);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"g0e2.wav"}));
    EXPECT_EQ(browser->sgOList->Row(), 1);
    EXPECT_EQ(browser->CurrentEntry()->name.str(), "g0e2.wav");
}

TEST_F(ListBrowserTest, ANamedListIsWrittenAtTheNextIdleAndAnUnnamedOneIsNot) {
    const std::string name = files.file("my.songs.QDiList");
    WriteText(name, ListText({"A"}, 2));
    browser->OpenList(AnsiString(name), true);
    EXPECT_EQ(browser->lbTitle->Caption().str(), "my.songs");
    EXPECT_EQ(browser->lbTitle->Hint.str(), name);
    // Adding a group only marks the list as changed. The file keeps its old text until
    // ProcessPendingSave runs, which is why it is read both before and after that call.
    browser->miAddGroupClick(nullptr);
    EXPECT_EQ(ReadText(name), ListText({"A"}, 2)) << "nothing written before the idle";
    EXPECT_TRUE(browser->sbSave->Enabled());
    browser->ProcessPendingSave();
    vObjLib back;
    back.LoadFromFile(AnsiString(name), false);
    ASSERT_EQ(back.Groups.count, 2);
    EXPECT_EQ(back.Groups[1]->name.str(), "New 1");
    EXPECT_FALSE(browser->Lib.Modified);
    EXPECT_FALSE(browser->SavePending);
    // An ordinary save leaves no backup beside the list; one appears when a file that could not be
    // read is replaced.
    EXPECT_FALSE(fs::exists(name + ".bak"));

    // a bank: cancelled leaves the list, done makes it unnamed and never written at idle
    browser->OnOpenBank = [](TfrmObjLib*, AnsiString& text) { text = ""; };
    browser->miOpenBankClick(nullptr);
    EXPECT_EQ(browser->Lib.FileName.str(), name);
    browser->OnOpenBank = [](TfrmObjLib*, AnsiString& text) { text = AnsiString(ListText({"Bank1"}, 1)); };
    browser->miOpenBankClick(nullptr);
    EXPECT_TRUE(browser->Lib.FileName.IsEmpty());
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Bank1"}));
    browser->miAddGroupClick(nullptr);
    browser->ProcessPendingSave();
    EXPECT_TRUE(browser->Lib.Modified);
    EXPECT_EQ(back.Groups.count, 2);
    // The earlier copy in memory still has its two groups, so it proves nothing about the disk
    // until it is loaded again. Finding group A there shows that neither the bank nor the group
    // added to it reached the old file.
    back.LoadFromFile(AnsiString(name), false);
    EXPECT_EQ(back.Groups[0]->name.str(), "A");
}

TEST_F(ListBrowserTest, AFailedSaveIsToldAndTheListStaysModified) {
    // A plain file stands where the path needs a folder, so creating x.QDiList below it fails with
    // ENOTDIR, the source of the "Not a directory" text in the box.
    const std::string blocked = files.file("plain");
    WriteText(blocked, "");
    browser->OpenList(AnsiString(ListText({"A"}, 1)), false);
    dialogs.PushChoice({AnsiString(blocked + "/x.QDiList")});
    browser->miSaveAsClick(nullptr);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Error saving :" + blocked + "/x.QDiList\nThe system could not save it: Not a directory.");
    EXPECT_EQ(boxes.Shown()[0].caption, "Warning");
    EXPECT_TRUE(browser->Lib.Modified);
    EXPECT_EQ(dialogs.Shown()[0].defaultExt.str(), "QDiList");
    EXPECT_EQ(dialogs.Shown()[0].filter.str(), "List files(*.QDiList)|*.QDiList");

    // the same list named: saving at idle reports the failure once
    browser->miAddGroupClick(nullptr);
    browser->ProcessPendingSave();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, boxes.Shown()[0].text);
    EXPECT_TRUE(browser->Lib.Modified);
    // The failed attempt used up the pending save. Without a further change the idle does not try
    // again, so a path that stays blocked does not bring up a box at every idle, although the list
    // still counts as modified.
    browser->ProcessPendingSave();
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

// Two browsers on one list file, as two editors of one host open the list their settings name.
class TwoListBrowsers : public ListBrowserTest {
protected:
    // The file is written before either browser opens it, so both start from the same four entries
    // and each later difference comes from a move.
    TwoListBrowsers() {
        WriteText(name, ListText({"Real"}, 4));
        other = new TfrmObjLib(nullptr);
        other->SetBounds(0, 300, 555, 250);
        other->Show();
        for (TfrmObjLib* each : {browser, other}) {
            each->OpenList(AnsiString(name), true);
            each->sgOList->SetFocus();
        }
    }
    ~TwoListBrowsers() override { delete other; }

    // The entries of the first group, as a browser holds them and as the file holds them.
    static std::vector<std::string> Names(const vObjLib& lib) {
        std::vector<std::string> names;
        for (auto* e = lib.Groups.head->item->Items.head; e; e = e->next) names.push_back(e->item->name.str());
        return names;
    }
    // Loads the file into a library of its own, which leaves what both browsers hold untouched.
    std::vector<std::string> FileNames() const {
        vObjLib file;
        file.LoadFromFile(AnsiString(name), false);
        return Names(file);
    }
    // Moves the entry at the row of a browser's entry grid by one (Ctrl+Shift+Up or Down).
    void Move(TfrmObjLib* in, int row, WORD key) {
        in->sgOList->SetRow(row);
        Press(in->sgOList, key, ssCtrl | ssShift);
    }

    // The base class and its temporary folder are complete when this is initialised, and the
    // constructor body that writes the file runs after it.
    const std::string name = files.file("a.QDiList");
    TfrmObjLib* other = nullptr;
};

TEST_F(TwoListBrowsers, EachShowsWhatTheOtherWroteAndBothMovesAreKept) {
    Move(browser, 2, VK_DOWN);
    browser->ProcessPendingSave();
    const std::vector<std::string> firstMove = {"g0e0.wav", "g0e2.wav", "g0e1.wav", "g0e3.wav"};
    ASSERT_EQ(FileNames(), firstMove);
    // This browser has no change of its own, so its idle takes in the file instead of writing it.
    other->ProcessPendingSave();
    EXPECT_EQ(Names(other->Lib), firstMove) << "the other's idle shows the file as written";
    EXPECT_EQ(Cell(other->sgOList, 1, 2), "g0e2.wav");
    // Row 4 is g0e3, which now goes up past g0e1. From the old order the same key would have given
    // g0e0, g0e1, g0e3, g0e2, and writing that would have lost the first move.
    Move(other, 4, VK_UP);
    other->ProcessPendingSave();
    const std::vector<std::string> bothMoves = {"g0e0.wav", "g0e2.wav", "g0e3.wav", "g0e1.wav"};
    EXPECT_EQ(FileNames(), bothMoves);
    browser->ProcessPendingSave();
    EXPECT_EQ(Names(browser->Lib), bothMoves);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(TwoListBrowsers, AChangeMadeOverAnotherEditorsChangeIsToldNotWritten) {
    Move(browser, 2, VK_DOWN);
    // Both lists change before either one is saved, so the first idle to run decides what the file
    // holds. The second browser made its move on an order the file no longer has, so it drops that
    // move instead of writing over the other.
    Move(other, 4, VK_UP);
    browser->ProcessPendingSave();
    const std::vector<std::string> written = {"g0e0.wav", "g0e2.wav", "g0e1.wav", "g0e3.wav"};
    other->ProcessPendingSave();
    EXPECT_EQ(FileNames(), written);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "The list " + name +
                                         " was changed in another editor.\nThe change made here is not saved; the "
                                         "list is shown as it is now.");
    EXPECT_EQ(Names(other->Lib), written);
    // Taking the file's list also clears the modified state, so the idle below has nothing to
    // write and the dropped move cannot come back.
    EXPECT_FALSE(other->Lib.Modified);
    other->ProcessPendingSave();
    EXPECT_EQ(FileNames(), written);
}

// A list file that cannot be read opens as an empty list; its first save asks before it
// replaces the file, which stays beside the list as its backup.
TEST_F(ListBrowserTest, AListFileThatCouldNotBeReadIsReplacedOnlyWhenTheUserSaysSo) {
    const std::string name = files.file("big.QDiList");
    // Twenty entries in each of three groups make a text far longer than the 100 bytes at which
    // the reads begin to fail.
    const std::string old = ListText({"A", "B", "C"}, 20);
    WriteText(name, old);
    // Every read of the file fails past its first lines (the lists this test writes are shorter).
    const ReadFault fault("big.QDiList", 100, EIO);
    browser->OpenList(AnsiString(name), true);
    EXPECT_TRUE(GroupNames().empty());
    browser->miAddGroupClick(nullptr);
    // No keeps the file as it was and leaves the list modified, so the new group is still there to
    // be saved later.
    boxes.PushAnswer(IDNO);
    browser->ProcessPendingSave();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "The list file " + name + " could not be read.\nReplace it with this list ?");
    EXPECT_EQ(ReadText(name), old);
    EXPECT_TRUE(browser->Lib.Modified);
    // Another change makes a save due again, but the No given before still holds for the idle, or
    // each edit would bring the question back. The save button is a request by the user and does
    // ask again.
    browser->miAddGroupClick(nullptr);
    browser->ProcessPendingSave();
    EXPECT_EQ(boxes.Shown().size(), 1u) << "the idle asks no more";
    EXPECT_EQ(ReadText(name), old);

    boxes.PushAnswer(IDYES);
    browser->sbSaveButtonPress(nullptr);
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(ReadText(name), browser->Lib.SaveToText().str());
    // Yes moves the old text to the backup before the new list takes its name, so the content that
    // could not be read is still on the disk.
    EXPECT_EQ(ReadText(name + ".bak"), old);
    EXPECT_FALSE(browser->Lib.Modified);
}

TEST_F(ListBrowserTest, GroupNamesAddEditDeleteAndMove) {
    browser->OpenList(AnsiString(ListText({"New 1", "New 3", "Twin", "Twin"}, 1)), false);
    // The new name takes the lowest free number: New 1 and New 3 are in use, so it becomes New 2,
    // not New 4 or a number taken from the count of groups. The group goes to the end, on row 4,
    // and becomes the current one.
    browser->miAddGroupClick(nullptr);
    EXPECT_EQ(GroupNames().back(), "New 2");
    EXPECT_EQ(browser->sgGList->Row(), 4);
    EXPECT_EQ(browser->Lib.Current, browser->Lib.Groups[4]);

    // F2 then Enter on an emptied name puts the old name back; a new name is taken
    browser->sgGList->SetRow(1);
    Press(browser->sgGList, VK_F2);
    ASSERT_TRUE(browser->sgGList->EditorMode());
    // While a cell editor is open the browser claims the keys, so letters typed into a name do not
    // act as commands elsewhere.
    EXPECT_TRUE(browser->WantsKeys());
    browser->sgGList->InplaceEditor()->SetText("");
    Press(browser->sgGList, VK_RETURN);
    EXPECT_FALSE(browser->sgGList->EditorMode());
    EXPECT_EQ(GroupNames()[1], "New 3");
    Press(browser->sgGList, VK_F2);
    browser->sgGList->InplaceEditor()->SetText("Keys");
    Press(browser->sgGList, VK_RETURN);
    EXPECT_EQ(GroupNames()[1], "Keys");

    // the second of two groups of one name selects, and deletes, the first
    vObjGroup* firstTwin = browser->Lib.Groups[2];
    browser->sgGList->SetRow(3);
    EXPECT_EQ(browser->Lib.Current, firstTwin);
    boxes.PushAnswer(IDYES);
    browser->miDelSelGrpsClick(nullptr);
    EXPECT_EQ(boxes.Shown().back().text, "Delete selected groups ?");
    // Five groups less one leaves four: the shared name must not take both twins away.
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"New 1", "Keys", "Twin", "New 2"}));
    EXPECT_EQ(browser->Lib.Groups[2]->Items.count, 1);

    // moving
    browser->sgGList->SetRow(0);
    Press(browser->sgGList, VK_UP, ssCtrl | ssShift);
    EXPECT_EQ(GroupNames()[0], "New 1");
    Press(browser->sgGList, VK_DOWN, ssCtrl | ssShift);
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Keys", "New 1", "Twin", "New 2"}));
    EXPECT_EQ(browser->sgGList->Row(), 1);
    EXPECT_TRUE(browser->Lib.Modified);
}

TEST_F(ListBrowserTest, FilterSearchAndEscape) {
    // The list holds three entries, and only bass.wav has a mark, Melo. That capital letter
    // decides the results of the mark filter and of the search below.
    browser->OpenList("<GRP name=\"G\">\nPiano.wav*12 Kb*p***1\nbass.wav*1 Kb*b*Melo**1\nmelody.wav*3 Kb*m***1\n</GRP>\n",
                      false);
    browser->sbFiltFind->SetDown(true);
    browser->sbFiltFind2Click(browser->sbFiltFind);
    EXPECT_TRUE(browser->pnlFilt->Visible());
    EXPECT_TRUE(browser->edNameFilter->Focused());
    browser->edNameFilter->SetText("P*");
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Piano.wav"}));
    browser->edNameFilter->SetText("");
    browser->edMarkFilter->SetText("*melo*");
    EXPECT_TRUE(ShownNames().empty()) << "the mark keeps its capital";

    // the search bar empties the masks and finds the text in the name or the mark
    browser->sbSearch->SetDown(true);
    browser->sbSearch2Click(browser->sbSearch);
    EXPECT_FALSE(browser->pnlFilt->Visible());
    EXPECT_TRUE(browser->edMarkFilter->Text().IsEmpty());
    EXPECT_TRUE(browser->Lib.MarkMask.IsEmpty());
    // The text is put in lower case before the search, so MEL looks for mel. That is found in
    // melody.wav but not in the mark Melo of bass.wav, which keeps its capital.
    browser->edSearText->SetText("MEL");
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"melody.wav"}));
    browser->edSearText->SetText("Mel");
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"melody.wav"})) << "search text is lower case";
    EXPECT_TRUE(browser->WantsKeys());
    // Escape does more than hide the bar: it empties the search text, which brings all three
    // entries back, and returns the focus to the entry grid so the arrow keys work there at once.
    Press(browser->edSearText, VK_ESCAPE);
    EXPECT_FALSE(browser->pnlSearch->Visible());
    EXPECT_TRUE(browser->Lib.SearchText.IsEmpty());
    EXPECT_EQ(ShownNames().size(), 3u);
    EXPECT_TRUE(browser->sgOList->Focused());

    // Space opens the search bar from the entry grid
    browser->sgOList->SetCol(1);
    headless_input::Press(browser->Handle(), VK_SPACE, " ");
    EXPECT_TRUE(browser->pnlSearch->Visible());
    EXPECT_TRUE(browser->edSearText->Focused());
    EXPECT_TRUE(browser->edSearText->Text().IsEmpty()) << "the space opened the bar and typed nothing";
    // With the bar open and focused, Space is an ordinary character. The first one had to be
    // swallowed after opening the bar, or the search would have begun with a blank.
    headless_input::Press(browser->Handle(), VK_SPACE, " ");
    EXPECT_EQ(browser->edSearText->Text().str(), " ");
}

TEST_F(ListBrowserTest, KeyOwnership) {
    browser->OpenList(AnsiString(ListText({"A"}, 2)), false);
    browser->sgGList->SetFocus();
    EXPECT_TRUE(browser->GroupListFocused());
    EXPECT_FALSE(browser->WantsKeys());
    browser->sgOList->SetFocus();
    // Typing on the name column is left to others, so the browser makes no claim there. On column
    // 2 a letter begins a mark, so the keys belong to the browser even before an editor is open.
    browser->sgOList->SetCol(1);
    EXPECT_FALSE(browser->WantsKeys());
    browser->sgOList->SetCol(2);
    EXPECT_TRUE(browser->WantsKeys());
    EXPECT_FALSE(browser->GroupListFocused());
    browser->sbFiltFind->SetDown(true);
    browser->sbFiltFind2Click(nullptr);
    // The filter edits are plain text fields, and while one has the focus its letters must not be
    // taken as commands.
    for (TEdit* edit : {browser->edNameFilter, browser->edMarkFilter, browser->edInfoFilter}) {
        edit->SetFocus();
        EXPECT_TRUE(browser->WantsKeys()) << edit->Name().str();
    }
}

class ListBrowserKeys : public ListBrowserTest {
protected:
    // Opens two groups of four entries and logs what OnItemKey passes out. The key arrives by
    // reference, so the log copies its value at the time of the call. The focus rests on the name
    // column, where the browser does not keep typed keys for itself.
    ListBrowserKeys() {
        browser->OpenList(AnsiString(ListText({"A", "B"}, 4)), false);
        browser->OnItemKey = [this](TfrmObjLib*, vObjGroup*, vLibObjRec* entry, int shift, WORD& key, int down) {
            calls.push_back({entry ? entry->name.str() : "-", shift, key, down});
        };
        browser->sgOList->SetFocus();
        browser->sgOList->SetCol(1);
    }
    struct Call {
        std::string entry;
        int shift;
        WORD key;
        int down;
    };
    std::vector<Call> calls;
};

TEST_F(ListBrowserKeys, MovesRefusedUnderAFilterAndAtTheEnds) {
    browser->sgOList->SetRow(1);
    // The first entry has nothing above it, so the key leaves the order alone and does not wrap
    // the entry round to the end.
    Press(browser->sgOList, VK_UP, ssCtrl | ssShift);
    EXPECT_EQ(EntryNames(0), (std::vector<std::string>{"g0e0.wav", "g0e1.wav", "g0e2.wav", "g0e3.wav"}));
    browser->sgOList->SetRow(2);
    Press(browser->sgOList, VK_DOWN, ssCtrl | ssShift);
    EXPECT_EQ(EntryNames(0), (std::vector<std::string>{"g0e0.wav", "g0e2.wav", "g0e1.wav", "g0e3.wav"}));
    // The selection moves with the entry, from row 2 to row 3, so pressing the key again would
    // carry the same entry further.
    EXPECT_EQ(browser->sgOList->Row(), 3);
    EXPECT_EQ(browser->CurrentEntry()->name.str(), "g0e1.wav");
    EXPECT_TRUE(browser->Lib.Modified);

    // The new name falls outside the mask g0e*, so three of the four entries stay in view while
    // the stored order is unchanged.
    browser->Lib.Current->Items[3]->name = "hidden";
    browser->sbFiltFind->SetDown(true);
    browser->sbFiltFind2Click(nullptr);
    browser->edNameFilter->SetText("g0e*");
    ASSERT_EQ(browser->Shown.size(), 3u);
    browser->sgOList->SetFocus();
    browser->sgOList->SetRow(2);
    // Under a filter the row above need not be the neighbour in the stored list, so a move could
    // jump over hidden entries. The key is refused even here, where the two rows do lie side by
    // side.
    Press(browser->sgOList, VK_UP, ssCtrl | ssShift);
    EXPECT_EQ(EntryNames(0), (std::vector<std::string>{"g0e0.wav", "g0e2.wav", "g0e1.wav", "hidden"}));
}

TEST_F(ListBrowserKeys, MarksTypedOnTheMarkColumnAndStoredByEnter) {
    browser->sgOList->SetRow(2);
    browser->sgOList->SetCol(2);
    // The first letter on the Mark column is stored as the mark at once and also opens the editor.
    // The key message and its character must not both type it, or the editor would hold qq.
    headless_input::Press(browser->Handle(), 'Q', "q");
    EXPECT_EQ(browser->CurrentEntry()->Mark.str(), "q");
    ASSERT_TRUE(browser->sgOList->EditorMode());
    EXPECT_EQ(browser->sgOList->InplaceEditor()->Text().str(), "q") << "the letter is typed once";
    // From the second letter on the text goes into the open editor, and nothing is reported
    // through OnItemKey.
    headless_input::Press(browser->Handle(), 'U', "u");
    EXPECT_EQ(browser->sgOList->InplaceEditor()->Text().str(), "qu");
    EXPECT_TRUE(calls.empty());
    browser->sgOList->SetEditorMode(false);
    browser->sgOList->SetRow(3);
    // This Press sends key messages without any text, so the digit comes from the key code alone.
    Press(browser->sgOList, '7');
    EXPECT_EQ(browser->CurrentEntry()->Mark.str(), "7");
    browser->sgOList->SetEditorMode(false);
    browser->sgOList->SetRow(4);
    Press(browser->sgOList, VK_ADD);
    EXPECT_TRUE(browser->CurrentEntry()->Mark.IsEmpty());
    EXPECT_TRUE(browser->sgOList->EditorMode()) << "the keypad plus opens the editor";
    EXPECT_TRUE(calls.empty()) << "and adds nothing";

    browser->sgOList->InplaceEditor()->SetText("melo");
    Press(browser->sgOList, VK_RETURN);
    EXPECT_EQ(browser->CurrentEntry()->Mark.str(), "melo");
    browser->sbFiltFind->SetDown(true);
    browser->sbFiltFind2Click(nullptr);
    // Enter stored melo on row 4, which is g0e3.wav. It is in lower case like the mask, so the
    // filter finds it.
    browser->edMarkFilter->SetText("*melo*");
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"g0e3.wav"}));
}

// A mark or a group name typed into its cell is kept by every road out of the cell: Enter, a
// click on another row, a click on the other grid (another group for a mark), Tab; Escape puts
// back the text the cell's editor opened with. Each time the list file, the list and the cell
// hold the same text.
TEST_F(ListBrowserTest, AMarkOrGroupNameTypedIsKeptByEveryRoadOutOfItsCell) {
    const std::string name = files.file("kept.QDiList");
    // Sends the key through the form's window instead of to one control, so it goes to whatever
    // has the focus at that moment, a cell editor included.
    const auto press = [this](WORD key, const std::string& text = {}) { headless_input::Press(browser->Handle(), key, text); };
    // Takes the middle of the cell from grid to screen to form coordinates, because the click is
    // delivered to the form's window.
    const auto click = [this](TVStringGrid* grid, int col, int row) {
        const TRect r = grid->CellRect(col, row);
        const TPoint at =
            browser->ScreenToClient(grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
        headless_input::Click(browser->Handle(), at.X, at.Y);
    };
    // Pairs a way of typing into a cell with a way of reading the result in three places, so each
    // road out of a cell runs through the same loop for marks and for group names.
    struct Edited {
        const char* what;
        std::function<void()> type;  // opens the cell's editor and types into it
        // What the list file, the list and the cell hold.
        std::function<std::vector<std::string>(vObjLib& file)> held;
    };
    const Edited mark{"the mark of the second entry",
                    [&] {
                        browser->sgOList->SetFocus();
                        browser->sgOList->SetRow(2);
                        browser->sgOList->SetCol(2);
                        // The key code is the capital letter and the text is the character itself,
                        // as with X and x.
                        for (const char c : std::string("xyz")) press(std::toupper(c), std::string(1, c));
                    },
                    [&](vObjLib& file) {
                        // A click on the other group leaves group B in the entry grid, so the
                        // first group is selected again before its cell is read.
                        browser->sgGList->SetRow(0);
                        browser->sgGList->OnClick(browser->sgGList);
                        return std::vector<std::string>{file.Groups[0]->At(1)->Mark.str(),
                                                        browser->Lib.Groups[0]->At(1)->Mark.str(),
                                                        Cell(browser->sgOList, 2, 2)};
                    }};
    const Edited group{"the first group's name",
                     [&] {
                         browser->sgGList->SetFocus();
                         // F2 opens the editor on the present name and the letter is added at its
                         // end, so A becomes Ax.
                         press(VK_F2);
                         press('X', "x");
                     },
                     [&](vObjLib& file) {
                         return std::vector<std::string>{file.Groups[0]->name.str(), GroupNames()[0],
                                                         Cell(browser->sgGList, 0, 0)};
                     }};
    const struct {
        // A reference, so mark and group above have to live as long as this table.
        const Edited& cell;
        const char* road;
        std::function<void()> leave;
        const char* kept;  // the first letter typed on the Mark column is the mark at once
    } cases[] = {
        {mark, "Enter", [&] { press(VK_RETURN); }, "xyz"},
        {mark, "a click on another entry", [&] { click(browser->sgOList, 1, 3); }, "xyz"},
        {mark, "a click on another group", [&] { click(browser->sgGList, 0, 1); }, "xyz"},
        {mark, "a click on the group", [&] { click(browser->sgGList, 0, 0); }, "xyz"},
        {mark, "Tab", [&] { press(VK_TAB); }, "xyz"},
        {mark, "Escape", [&] { press(VK_ESCAPE); }, "x"},
        {group, "Enter", [&] { press(VK_RETURN); }, "Ax"},
        {group, "a click on another group", [&] { click(browser->sgGList, 0, 1); }, "Ax"},
        {group, "a click on an entry", [&] { click(browser->sgOList, 1, 2); }, "Ax"},
        {group, "Tab", [&] { press(VK_TAB); }, "Ax"},
        {group, "Escape", [&] { press(VK_ESCAPE); }, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cell.what) + ", " + c.road);
        // Each case writes and opens the file afresh, so a mark or name kept by one road cannot
        // make the next one pass.
        WriteText(name, ListText({"A", "B"}, 4));
        browser->OpenList(AnsiString(name), true);
        c.cell.type();
        ASSERT_TRUE(browser->sgOList->EditorMode() || browser->sgGList->EditorMode());
        c.leave();
        // Saves first, so the library loaded below shows what leaving the cell really stored.
        browser->ProcessPendingSave();
        vObjLib file;
        file.LoadFromFile(AnsiString(name), false);
        EXPECT_EQ(c.cell.held(file), std::vector<std::string>(3, c.kept)) << "the list file, the list, the cell";
    }
}

// A mark or group name the list file could not give back whole is refused where it is typed,
// with a word why; what is taken comes back whole from the file.
TEST_F(ListBrowserKeys, TextsTheListFileCannotHoldAreRefusedWhereTyped) {
    const std::string name = files.file("kept.QDiList");
    WriteText(name, ListText({"A", "B"}, 2));
    browser->OpenList(AnsiString(name), true);
    browser->sgOList->SetFocus();
    browser->sgOList->SetRow(2);
    browser->sgOList->SetCol(2);
    // One letter sets the mark to q and opens the editor. This is the text the refused marks below
    // must fall back to.
    Press(browser->sgOList, 'Q');
    struct Case {
        const char* typed;
        const char* kept;
    };
    size_t told = 0;
    // The star parts fields and the line feed parts lines, so both texts are refused and q stays.
    // Quotes do no harm in a mark and are taken. A refusal leaves the editor open, which the next
    // pass relies on.
    for (const Case& c : {Case{"a*b", "q"}, Case{"two\nlines", "q"}, Case{"it's \"x\"", "it's \"x\""}}) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(browser->sgOList->EditorMode());
        browser->sgOList->InplaceEditor()->SetText(c.typed);
        Press(browser->sgOList, VK_RETURN);
        EXPECT_EQ(browser->CurrentEntry()->Mark.str(), c.kept);
        EXPECT_EQ(Cell(browser->sgOList, 2, 2), c.kept);
        // Typed and kept text differ just when the text was refused, so this counts the boxes
        // there should be by now. A refusal without a box fails the next check, and so does a box
        // for a text that was taken.
        if (std::string(c.typed) != c.kept) ++told;
        ASSERT_EQ(boxes.Shown().size(), told);
    }
    EXPECT_NE(boxes.Shown()[0].text.find("a*b"), std::string::npos) << boxes.Shown()[0].text;

    browser->sgGList->SetRow(1);
    // The rule is the other way round for a group name: it stands between quotes in its GRP line,
    // so a quote would end it early, while a star has no meaning there.
    for (const Case& c : {Case{"Drums\"x", "B"}, Case{"Drums*x", "Drums*x"}}) {
        SCOPED_TRACE(c.typed);
        Press(browser->sgGList, VK_F2);
        browser->sgGList->InplaceEditor()->SetText(c.typed);
        Press(browser->sgGList, VK_RETURN);
        EXPECT_EQ(GroupNames()[1], c.kept);
        EXPECT_EQ(Cell(browser->sgGList, 0, 1), c.kept);
        if (std::string(c.typed) != c.kept) ++told;
        ASSERT_EQ(boxes.Shown().size(), told);
    }

    // Being taken in the cell is only half the rule; the file is written and read back to show
    // that the star and the quotes come through whole.
    browser->ProcessPendingSave();
    vObjLib back;
    back.LoadFromFile(AnsiString(name), false);
    ASSERT_EQ(back.Groups.count, 2);
    EXPECT_EQ(back.Groups[1]->name.str(), "Drums*x");
    ASSERT_EQ(back.Groups[0]->Count(), 2);
    EXPECT_EQ(back.Groups[0]->At(1)->Mark.str(), "it's \"x\"");
}

// The title is the list file's name without its folder and extension, whatever else it holds.
TEST_F(ListBrowserTest, TheTitleIsTheListFilesName) {
    // A colon does not cut the title, and only the last extension is dropped, so my.songs.QDiList
    // keeps its first dot.
    const std::pair<const char*, const char*> cases[] = {
        {"songs:v2.QDiList", "songs:v2"}, {"my.songs.QDiList", "my.songs"}};
    for (const auto& [file, title] : cases) {
        const std::string path = files.file(file);
        WriteText(path, ListText({"A"}, 1));
        dialogs.PushChoice({AnsiString(path)});
        browser->miOpenListClick(nullptr);
        EXPECT_EQ(browser->lbTitle->Caption().str(), title) << file;
        EXPECT_EQ(browser->lbTitle->Hint.str(), path);
    }
}

TEST_F(ListBrowserKeys, KeysElsewhereGoToTheMainFormAsDoTheCommands) {
    browser->sgOList->SetRow(2);
    Press(browser->sgOList, VK_RETURN, ssCtrl);
    // One press gives two reports, down with 1 and up with 0, each carrying the Ctrl state and the
    // entry on row 2.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].entry, "g0e1.wav");
    EXPECT_EQ(calls[0].shift, ssCtrl);
    EXPECT_EQ(calls[0].key, VK_RETURN);
    EXPECT_EQ(calls[0].down, 1);
    EXPECT_EQ(calls[1].down, 0);
    EXPECT_FALSE(browser->sgOList->EditorMode());
    // The menu commands travel the same way as keys, adding as VK_ADD and replacing as
    // VK_SUBTRACT, one report each after the two from Ctrl+Enter.
    browser->miAddAsAampleClick(nullptr);
    browser->miReplaceCurrentSampleClick(nullptr);
    EXPECT_EQ(calls[2].key, VK_ADD);
    EXPECT_EQ(calls[3].key, VK_SUBTRACT);

    // a double click on an empty grid: no entry
    browser->miAddGroupClick(nullptr);
    browser->sgOList->OnDblClick(browser->sgOList);
    // The new group is empty, so the handler is given a null entry, logged as a dash. A receiver
    // of OnItemKey has to allow for that.
    EXPECT_EQ(calls.back().entry, "-");
    EXPECT_EQ(calls.back().shift, ssCtrl);
}

TEST_F(ListBrowserKeys, CopyCutPasteAndDeleteUseTheBrowsersOwnClipboard) {
    // the grid's own clipboard is left alone
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    SelectEntryRows(3, 4);
    Press(browser->sgOList, VK_INSERT, ssCtrl);
    OpenClipboard(nullptr);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    CloseClipboard();
    ASSERT_EQ(browser->Clipboard.count, 2);

    // paste on the third entry goes right after it, in order; on the first, at the end
    browser->sgOList->SetRow(3);
    Press(browser->sgOList, VK_INSERT, ssShift);
    // Rows 3 and 4 put g0e2 and g0e3 on the clipboard. Pasted after the third entry they stand at
    // indexes 3 and 4, ahead of the original g0e3. The second paste, made from row 1, lands at
    // indexes 6 and 7.
    EXPECT_EQ(EntryNames(0), (std::vector<std::string>{"g0e0.wav", "g0e1.wav", "g0e2.wav", "g0e2.wav", "g0e3.wav",
                                                       "g0e3.wav"}));
    browser->sgOList->SetRow(1);
    Press(browser->sgOList, VK_INSERT, ssShift);
    EXPECT_EQ(EntryNames(0).size(), 8u);
    EXPECT_EQ(EntryNames(0)[6], "g0e2.wav");
    EXPECT_EQ(EntryNames(0)[7], "g0e3.wav");

    // copy under a filter takes only the shown entries; pasting into another group leaves the source
    browser->sbFiltFind->SetDown(true);
    browser->sbFiltFind2Click(nullptr);
    // The group now holds eight entries, but only one has e1 in its name, so row 1 is g0e1.wav and
    // not the first entry of the stored list.
    browser->edNameFilter->SetText("*e1*");
    browser->sgOList->SetFocus();
    SelectEntryRows(1, 1);
    browser->CopyEntries(false);
    ASSERT_EQ(browser->Clipboard.count, 1);
    EXPECT_EQ(browser->Clipboard[0]->name.str(), "g0e1.wav");
    browser->sbFiltFind->SetDown(false);
    browser->sbFiltFind2Click(nullptr);
    browser->sgGList->SetRow(1);
    // Row 2 is g1e1.wav, so the pasted entry takes index 2, and this group grows to five while the
    // source keeps its eight.
    browser->sgOList->SetRow(2);
    browser->PasteEntries();
    EXPECT_EQ(EntryNames(1)[2], "g0e1.wav");
    EXPECT_EQ(EntryNames(0).size(), 8u);

    // Delete asks; No keeps the entries, Yes deletes; cut deletes without asking
    SelectEntryRows(1, 2);
    boxes.PushAnswer(IDNO);
    Press(browser->sgOList, VK_DELETE);
    EXPECT_EQ(boxes.Shown().back().text, "Delete selected items from list ?");
    EXPECT_EQ(EntryNames(1).size(), 5u);
    boxes.PushAnswer(IDYES);
    Press(browser->sgOList, VK_DELETE);
    EXPECT_EQ(EntryNames(1), (std::vector<std::string>{"g0e1.wav", "g1e2.wav", "g1e3.wav"}));
    // The number of boxes is noted before the cut, so one more question would show up as a changed
    // count.
    const size_t asked = boxes.Shown().size();
    SelectEntryRows(1, 1);
    Press(browser->sgOList, VK_DELETE, ssShift);
    EXPECT_EQ(boxes.Shown().size(), asked);
    EXPECT_EQ(EntryNames(1), (std::vector<std::string>{"g1e2.wav", "g1e3.wav"}));
    EXPECT_EQ(browser->Clipboard[0]->name.str(), "g0e1.wav");

    // an empty group takes the clipboard at its end, again and again
    browser->miAddGroupClick(nullptr);
    browser->PasteEntries();
    browser->PasteEntries();
    EXPECT_EQ(EntryNames(2), (std::vector<std::string>{"g0e1.wav", "g0e1.wav"}));
}

TEST_F(ListBrowserTest, ClearingAGroupAndStartingANewListAsk) {
    browser->OpenList(AnsiString(ListText({"A", "B"}, 2)), false);
    // The first answer is No and has to leave both entries in place; the same command with Yes
    // then empties the group but keeps the group itself, and marks the list as modified.
    boxes.PushAnswer(IDNO);
    browser->miClearThisGroupClick(nullptr);
    EXPECT_EQ(boxes.Shown().back().text, "Clear object list in group 'A' ?");
    EXPECT_EQ(EntryNames(0).size(), 2u);
    boxes.PushAnswer(IDYES);
    browser->miClearThisGroupClick(nullptr);
    EXPECT_TRUE(EntryNames(0).empty());
    EXPECT_TRUE(browser->Shown.empty());
    EXPECT_TRUE(browser->Lib.Modified);
    boxes.PushAnswer(IDYES);
    browser->miClearAllClick(nullptr);
    EXPECT_EQ(boxes.Shown().back().text, "Create new list ? ");
    EXPECT_TRUE(GroupNames().empty());
    // A new list starts with nothing to save, so the modified state left by clearing the group
    // goes with the old list.
    EXPECT_FALSE(browser->Lib.Modified);
    EXPECT_EQ(browser->sgGList->RowCount(), 1);
}

// The width follows the number of entries, not the largest number shown. Counting from 0, a
// thousand entries end at 999, still three digits, yet the column already grows from 20 to 30. The
// row count is the thousand entries and the header.
TEST_F(ListBrowserTest, AThousandEntriesWidenTheNumberColumn) {
    browser->OpenList(AnsiString(ListText({"A"}, 999)), false);
    EXPECT_EQ(browser->sgOList->ColWidths(0), 20);
    browser->OpenList(AnsiString(ListText({"A"}, 1000)), false);
    EXPECT_EQ(browser->sgOList->ColWidths(0), 30);
    EXPECT_EQ(browser->sgOList->RowCount(), 1001);
}

TEST_F(ListBrowserTest, AddingFoldersAndFiles) {
    fs::create_directories(files.path() / "lib" / "sub");
    // Files of 2048 bytes give a round size, shown below as 2 Kb.
    for (const char* name : {"lib/a.wav", "lib/b.txt", "lib/sub/c.wav"}) WriteText(files.file(name), std::string(2048, 'x'));
    const std::string listName = files.file("my.QDiList");
    // An empty file opens as a named list without groups, so the folder add has to make a group
    // first, New 1.
    WriteText(listName, "");
    browser->OpenList(AnsiString(listName), true);
    browser->Masks.Clear();
    browser->Masks.Add("*.wav");
    browser->Masks.Add("*.aiff");

    browser->cbRecurse->SetChecked(false);
    folders.PushChoice(files.file("lib"));
    browser->miAddFolderRecursiveClick(nullptr);
    ASSERT_EQ(folders.Shown().size(), 1u);
    EXPECT_EQ(folders.Shown()[0].title, "Add folder to group");
    EXPECT_EQ(browser->LastFolder.str(), files.file("lib"));
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"New 1"}));
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"a.wav"}));
    // The entry's path is kept with backslashes, although the path on the disk is written with
    // slashes.
    EXPECT_EQ(browser->Lib.Current->Items[0]->Path.str(), "\\lib\\a.wav");
    EXPECT_EQ(browser->Lib.Current->Items[0]->Info.str(), "2 Kb");
    EXPECT_FALSE(browser->pnlBr->Visible());
    EXPECT_EQ(browser->pnlBr->Parent(), browser);

    browser->cbRecurse->SetChecked(true);
    folders.PushChoice(files.file("lib"));
    browser->miAddFolderRecursiveClick(nullptr);
    // One entry was there already and the recursive add finds a.wav and sub/c.wav, which makes
    // three. The second a.wav is kept: adding does not look for doubles.
    EXPECT_EQ(ShownNames().size(), 3u);
    EXPECT_NE(browser->Lib.Current->IndexOf(browser->Shown[2]), -1);
    bool inSub = false;
    for (auto* entry : browser->Shown) inSub |= entry->Path.str() == "\\lib\\sub\\c.wav";
    EXPECT_TRUE(inSub);

    // the add-files dialog: the masks as its filter
    dialogs.PushChoice({AnsiString(files.file("lib/b.txt"))});
    browser->miAddFileClick(nullptr);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].defaultExt.str(), "wav");
    EXPECT_EQ(dialogs.Shown()[0].filter.str(), "Instrument files(*.wav;*.aiff)|*.wav;*.aiff|*.wav|*.wav|*.aiff|*.aiff");
    EXPECT_EQ(ShownNames().back(), "b.txt");
    EXPECT_EQ(ShownNames().size(), 4u);

    // dropped files go before the entry they were dropped on
    browser->AddFiles(1, {AnsiString(files.file("lib/sub/c.wav"))});
    EXPECT_EQ(browser->Lib.Current->Items[1]->name.str(), "c.wav");
    EXPECT_EQ(browser->InsertPos, -1);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ListBrowserTest, AFileNameTheListCannotSpellIsRefusedClearly) {
    const std::string odd = files.file("\xe6\x97\xa5\xe6\x9c\xac.wav");  // two CJK characters, UTF-8
    WriteText(odd, "x");
    WriteText(files.file("\xd0\x96.wav"), "x");  // a Cyrillic letter the list can hold
    browser->miAddGroupClick(nullptr);
    folders.PushChoice(files.path().string());
    browser->miAddFolderRecursiveClick(nullptr);
    // One name is refused and the other still added, so a bad name does not stop the folder. The
    // Cyrillic letter, two bytes in UTF-8, is held as the single byte C6, its code in
    // Windows-1251.
    ASSERT_EQ(browser->Shown.size(), 1u);
    EXPECT_EQ(browser->Shown[0]->name.str(), "\xc6.wav");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("cannot be kept in a list"), std::string::npos);
}

// A "*" parts the list file's fields and an LF its lines: such names are refused, not written
// as entries that read back as others.
TEST_F(ListBrowserTest, AFileNameHoldingAListSeparatorIsRefused) {
    fs::create_directories(files.path() / "lib");
    for (const char* name : {"lib/a*b.wav", "lib/two\nlines.wav", "lib/plain.wav"}) WriteText(files.file(name), "x");
    const std::string listName = files.file("my.QDiList");
    WriteText(listName, "");
    browser->OpenList(AnsiString(listName), true);
    browser->miAddGroupClick(nullptr);
    folders.PushChoice(files.file("lib"));
    browser->miAddFolderRecursiveClick(nullptr);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"plain.wav"}));
    // Two names are refused but only one box appears: it spells out one of them and counts the
    // other as 1 more.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("cannot be kept in a list"), std::string::npos);
    EXPECT_NE(boxes.Shown()[0].text.find("1 more"), std::string::npos);
    // Files handed straight to AddFiles pass the same check as those found in a folder, so this
    // way in cannot bring a star into the list either.
    browser->AddFiles(1, {AnsiString(files.file("lib/a*b.wav"))});
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_NE(boxes.Shown()[1].text.find("a*b.wav"), std::string::npos);

    // Reading the saved file back gives one group with one entry, so no part of a refused name
    // turned into an entry of its own.
    ASSERT_TRUE(browser->Lib.SaveTo(AnsiString(listName)));
    vObjLib reread;
    reread.LoadFromFile(AnsiString(listName), false);
    ASSERT_EQ(reread.Groups.count, 1);
    ASSERT_EQ(reread.Groups[0]->Count(), 1);
    EXPECT_EQ(reread.Groups[0]->At(0)->name.str(), "plain.wav");
}

// The masks match names whatever their case, as on the systems these lists come from.
TEST_F(ListBrowserTest, AddFolderMatchesMasksWithoutRegardToCase) {
    fs::create_directories(files.path() / "kit");
    for (const char* name : {"kit/KICK.WAV", "kit/Snare.Wav", "kit/hat.wav", "kit/notes.TXT"}) WriteText(files.file(name), "x");
    browser->Masks.Clear();
    browser->Masks.Add("*.wav");
    browser->miAddGroupClick(nullptr);
    browser->cbRecurse->SetChecked(false);
    folders.PushChoice(files.file("kit"));
    browser->miAddFolderRecursiveClick(nullptr);
    std::vector<std::string> names = ShownNames();
    // Sorted because a folder listing has no promised order. Capitals come before small letters in
    // this byte order, hence hat.wav last.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"KICK.WAV", "Snare.Wav", "hat.wav"}));
}

// A folder add walks on past a subfolder it cannot read and one whose name the list cannot
// spell, and one box at the end names each with why; a chosen folder that cannot be read adds
// nothing and says so too.
TEST_F(ListBrowserTest, AFolderAddGoesOnPastWhatItCannotReadAndSaysSo) {
    const fs::path lib = files.path() / "lib";
    const std::string cjk = "\xe6\x97\xa5\xe6\x9c\xac";  // two CJK characters, UTF-8
    std::vector<std::string> readable = {"top.wav"};
    fs::create_directories(lib / cjk);
    WriteText((lib / "top.wav").string(), "x");
    // Ten subfolders hold one wave each. The one in e is left out of the expected names, which
    // leaves nine and top.wav, ten in all. Folders with names on both sides of e show that the
    // walk goes on after the failure.
    for (char c = 'a'; c <= 'j'; ++c) {
        const std::string wave = std::string(1, c) + "1.wav";
        fs::create_directories(lib / std::string(1, c));
        WriteText((lib / std::string(1, c) / wave).string(), "x");
        if (c != 'e') readable.push_back(wave);
    }
    std::sort(readable.begin(), readable.end());
    // This wave has a plain name but lies in a folder the list cannot spell, so it is not among
    // the expected names: the whole folder is passed over.
    WriteText((lib / cjk / "k1.wav").string(), "x");
    browser->Masks.Clear();
    browser->Masks.Add("*.wav");
    browser->miAddGroupClick(nullptr);
    // Makes listing the folder e fail with EACCES while the folder itself stays as it is on the
    // disk. It lasts to the end of the test, so the second add meets it too.
    const ListingFault unreadable("e", -1, EACCES);

    browser->cbRecurse->SetChecked(true);
    folders.PushChoice(lib.string());
    browser->miAddFolderRecursiveClick(nullptr);
    std::vector<std::string> names = ShownNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, readable);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string said = boxes.Shown()[0].text;
    EXPECT_NE(said.find((lib / "e").string() + " - the folder could not be read: " + std::strerror(EACCES)),
              std::string::npos)
        << said;
    // The list cannot spell the two characters, so the box shows a question mark for each of them.
    EXPECT_NE(said.find((lib / "??").string() + " - the name cannot be kept in a list"), std::string::npos) << said;

    // Now the unreadable folder is the chosen one. The entries from the first add must stay as
    // they are, and a second box gives the reason.
    browser->cbRecurse->SetChecked(false);
    folders.PushChoice((lib / "e").string());
    browser->miAddFolderRecursiveClick(nullptr);
    EXPECT_EQ(ShownNames().size(), readable.size()) << "nothing added from the unreadable folder";
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_NE(boxes.Shown()[1].text.find((lib / "e").string() + " - the folder could not be read"), std::string::npos);
}

// A chosen folder whose path does not fit the 260-byte buffer of a path is refused in a box.
TEST_F(ListBrowserTest, AFolderPathTooLongIsRefusedWithAMessage) {
    // Sixty-letter folders are nested until the whole path has at least 300 bytes. Each single
    // name stays short enough for common file systems, so the folders can be made and only the
    // length of the path is in question.
    fs::path deep = files.path();
    while (deep.string().size() < 300) deep /= std::string(60, 'd');
    fs::create_directories(deep);
    WriteText((deep / "a.wav").string(), "x");
    browser->miAddGroupClick(nullptr);
    folders.PushChoice(deep.string());
    browser->miAddFolderRecursiveClick(nullptr);
    EXPECT_TRUE(ShownNames().empty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("path is too long"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(ListBrowserTest, AClickOnAGroupRowShowsItsEntries) {
    browser->OpenList(AnsiString(ListText({"One"}, 1) + ListText({"Five"}, 5)), false);
    // Group rows start at 0 without a header, so row 1 is the second group, the one with five
    // entries.
    const TRect r = browser->sgGList->CellRect(0, 1);
    const LPARAM at = MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    // The messages go straight to the grid in its own client coordinates, so this covers the
    // grid's handling of a click and not the routing from an outer window.
    browser->sgGList->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    browser->sgGList->Perform(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(browser->Lib.Current, browser->Lib.Groups[1]);
    EXPECT_EQ(browser->Shown.size(), 5u);
}

}  // namespace

#include "editor/form_fixture.h"

namespace {

class ListBrowserOnTheMainForm : public editor_testing::FormTest {};

TEST_F(ListBrowserOnTheMainForm, TheLoaderButtonShowsAndHidesTheBrowser) {
    form->Show();
    const TPoint button = form->sbShowLoader->ClientToScreen({13, 13});
    // The button is clicked through Imager8, so the point is taken to the screen and from there
    // into that control's coordinates.
    const TPoint inImager = form->Imager8->ScreenToClient(button);
    const LPARAM at = MAKELPARAM(inImager.X, inImager.Y);
    form->Imager8->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
    form->Imager8->Perform(WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(form->ObjLib->Visible());
    // A capture left over from the press would draw later mouse input to its holder, and the click
    // on the browser below would go astray.
    EXPECT_EQ(GetCapture(), nullptr);
    // input through the window under the pointer reaches the browser over the chart
    TfrmObjLib* browser = form->ObjLib;
    browser->OpenList(AnsiString(browser_testing::ListText({"One"}, 1) + browser_testing::ListText({"Five"}, 5)), false);
    PumpWindowMessages();
    const TRect r = browser->sgGList->CellRect(0, 1);
    const TPoint group = form->ScreenToClient(browser->sgGList->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    // Sent to the main form's window in that window's coordinates, so the form has to find the
    // group grid under the point by itself. A click given to the grid directly would pass even if
    // the chart lay in front.
    headless_input::Click(form->Handle(), group.X, group.Y);
    PumpWindowMessages();
    EXPECT_EQ(browser->Lib.Current, browser->Lib.Groups[1]);
    // The same handler shows and hides the browser, so calling it while the browser is visible has
    // to hide it.
    form->sbShowLoaderClick(nullptr);
    EXPECT_FALSE(form->ObjLib->Visible());
}

}  // namespace
