/*
 * Runs a preset combo box against real files in a temporary folder and checks the files, the item
 * list and the message boxes that result. The fixture ties the box to a save and a delete button
 * and to two callbacks: a save writes `body`, and choosing a preset fills `loaded`. The list comes
 * from the folder, so tests that need items write files first and then call ReloadItems. Questions
 * are answered by a MessageBoxScript, whose answer has to be pushed before the press that asks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/boxes/v_combo_box.h"
#include "platform/vcl/controls/panel.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/message_box.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_messages.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Calls the handler directly, so a disabled button reacts too; Enabled has to be checked on its
// own.
void Press(TSpeedButton& button) {
    if (button.OnClick) button.OnClick(&button);
}

class VComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = temp.path() / "presets";
        fs::create_directory(folder);
        box = new TVComboBox(&form);
        box->SetParent(&form);
        box->PresetFolder = AnsiString(folder.string());
        box->FilesExtension = ".txt";
        box->SetSaveButton(&save);
        box->SetDeleteButton(&remove);
        // The bytes go over without a terminator, so clearing `body` makes a save see an empty
        // array.
        box->OnReturnFileBodyToSave = [this](TObject*, CHARARRAY& b) { b.assign(body.begin(), body.end()); };
        box->OnLoadObjectBody = [this](TObject*, CHARARRAY& b) { loaded.assign(b.begin(), b.end()); };
    }
    // The backend is one instance shared by the whole process, so what a test leaves in it would
    // reach the next one.
    void TearDown() override { HeadlessBackend::Instance().Reset(); }
    // Binary mode keeps "\r\n" as written, and the temporary stream closes at the end of the
    // statement, so the file is complete before the box reads it.
    void Write(const std::string& name, const std::string& bytes) { std::ofstream(folder / name, std::ios::binary) << bytes; }
    // A missing file reads as an empty string, so a match with non-empty text also proves that the
    // file exists.
    std::string Read(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        for (int i = 0; i < box->Items()->Count(); ++i) items.push_back(box->Items()->Strings(i).str());
        return items;
    }
    void Type(const char* text) { box->EditField()->SetText(text); }

    testing_support::TempDir temp;
    fs::path folder;
    TPanel form{nullptr};
    TSpeedButton save{nullptr}, remove{nullptr};
    TVComboBox* box = nullptr;
    std::string body = "new body", loaded;
};

TEST_F(VComboBoxTest, ReloadFollowsTheOrderFileAndRewritesIt) {
    Write("b.txt", "B");
    Write("a.txt", "A");
    Write("list.lst", "a.txt\r\nc.txt");
    Write("#hidden.txt", "x");
    Write("@hidden.txt", "x");
    Write("noext", "x");
    box->ReloadItems();
    // c.txt is in the order file but not in the folder, so it drops out; b.txt and noext are
    // missing from the order file and follow a.txt. Names starting with # or @ stay out. A file
    // without the extension keeps its place, but its item is empty.
    EXPECT_EQ(Items(), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(Read("list.lst"), "a.txt\r\nb.txt\r\nnoext");
    EXPECT_EQ(box->ItemIndex(), 0);
    // SetUp gave the folder without the trailing backslash; the box has added it.
    EXPECT_EQ(box->PresetFolder.str(), folder.string() + "\\");

    // The texts "_last" and "_first" select by position, here 2 and 0 of three items, while other
    // text such as "b" selects the item of that name.
    box->SetText("_last");
    box->ReloadItems();
    EXPECT_EQ(box->ItemIndex(), 2);
    box->SetText("_first");
    box->ReloadItems();
    EXPECT_EQ(box->ItemIndex(), 0);
    box->SetText("b");
    box->ReloadItems();
    EXPECT_EQ(box->ItemIndex(), 1);
}

TEST_F(VComboBoxTest, ChoosingLoadsTheBodyAndSavingAsksOnlyForATypedName) {
    Write("a.txt", "A");
    Write("b.txt", "B");
    box->ReloadItems();
    int selected = 0;
    box->OnObjectSelected = [&](TObject*) { ++selected; };
    box->SetItemIndex(1);
    // Only the key raises OnObjectSelected: SetItemIndex(1) before it leaves the count alone, so
    // `selected` ends at 1 and not 2.
    box->Perform(WM_KEYDOWN, VK_UP, 0);  // a choice by key: item 0
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(loaded, "A");
    EXPECT_FALSE(save.Enabled());

    // A preset that was chosen from the list is overwritten without a question.
    MessageBoxScript boxes;
    Press(save);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(Read("a.txt"), "new body");

    // Typing the name of an existing preset enables saving but asks first; No leaves "B" in the
    // file, Yes replaces it.
    Type("b");
    EXPECT_TRUE(save.Enabled());
    boxes.PushAnswer(IDNO);
    Press(save);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "b \xF3\xE6\xE5 \xF1\xF3\xF9\xE5\xF1\xF2\xE2\xF3\xE5\xF2, \xEE\xE1\xED\xEE\xE2\xE8\xF2\xFC ?");
    EXPECT_EQ(Read("b.txt"), "B");
    boxes.PushAnswer(IDYES);
    Press(save);
    EXPECT_EQ(Read("b.txt"), "new body");

    // No file has this name yet, so no answer is pushed; the save adds the item and keeps the name
    // as the box's text.
    Type("c");
    Press(save);
    EXPECT_EQ(Read("c.txt"), "new body");
    EXPECT_EQ(Items(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(box->Text().str(), "c");
}

// Presets whose names hold dots are told apart, loaded from their own files and saved there.
TEST_F(VComboBoxTest, APresetWhoseNameHoldsADotLoadsAndSavesItsFile) {
    Write("song.v1.txt", "one");
    Write("song.v2.txt", "two");
    Write("list.lst", "song.v1.txt\r\nsong.v2.txt");
    box->ReloadItems();
    EXPECT_EQ(Items(), (std::vector<std::string>{"song.v1", "song.v2"}));
    box->SetItemIndex(0);
    box->Perform(WM_KEYDOWN, VK_DOWN, 0);  // a choice by key: item 1
    EXPECT_EQ(loaded, "two");
    MessageBoxScript boxes;
    save.SetEnabled(true);
    Press(save);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(Read("song.v2.txt"), "new body");
    EXPECT_EQ(Read("song.v1.txt"), "one");
    // A name cut at its first dot would have ended up here.
    EXPECT_FALSE(fs::exists(folder / "song.txt"));
    // a typed name with a dot is saved under it and listed as typed
    Type("song.v3");
    Press(save);
    EXPECT_EQ(Read("song.v3.txt"), "new body");
    EXPECT_EQ(Items(), (std::vector<std::string>{"song.v1", "song.v2", "song.v3"}));
}

TEST_F(VComboBoxTest, UnsafeNamesEmptyBodiesAndFailedWritesKeepTheFiles) {
    Write("a.txt", "A");
    box->ReloadItems();
    MessageBoxScript boxes;
    // The names climb out of the folder with either slash, name a drive, or hold a control
    // character. Each press shows one message, four in all.
    for (const char* name : {"..\\x", "../x", "c:x", "a\x01"}) {
        Type(name);
        Press(save);
    }
    EXPECT_EQ(boxes.Shown().size(), 4u);
    // The parent still holds only the presets folder, and that holds a.txt and the list.lst which
    // ReloadItems wrote.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);

    // Saving an empty body must not truncate the preset.
    box->SetItemIndex(0);
    body.clear();
    Press(save);
    EXPECT_EQ(Read("a.txt"), "A");

    // 4096 bytes cannot fit under the limit of 1024, so the write fails. The old contents must
    // survive that, which rules out writing straight over the file. The limit lasts only for the
    // press.
    body = std::string(4096, 'z');
    save.SetEnabled(true);
    {
        testing_support::FileSizeLimit limit(1024);
        Press(save);
    }
    EXPECT_EQ(Read("a.txt"), "A");
    EXPECT_EQ(boxes.Shown().back().text.rfind("The preset cannot be saved: ", 0), 0u);
    EXPECT_TRUE(save.Enabled());
}

TEST_F(VComboBoxTest, DeletingAsksWithTheEditTextAndRemovesOnlyListedPresets) {
    Write("a.txt", "A");
    Write("b.txt", "B");
    box->ReloadItems();
    MessageBoxScript boxes;
    Type("b");
    boxes.PushAnswer(IDYES);
    Press(remove);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "\xD3\xE4\xE0\xEB\xE8\xF2\xFC 'b' ?");
    EXPECT_FALSE(fs::exists(folder / "b.txt"));
    EXPECT_EQ(Items(), (std::vector<std::string>{"a"}));

    // The file exists one level above the folder, but its name is not an item, so Delete leaves it
    // alone.
    Write("../outside.txt", "O");
    Type("..\\outside");
    Press(remove);
    EXPECT_TRUE(fs::exists(temp.path() / "outside.txt"));

    box->SetItemIndex(0);
    boxes.PushAnswer(IDNO);
    Press(remove);
    EXPECT_TRUE(fs::exists(folder / "a.txt"));
}

TEST_F(VComboBoxTest, ButtonsGetTheirHandlersBack) {
    int clicks = 0;
    TSpeedButton other(nullptr);
    other.OnClick = [&](TObject*) { ++clicks; };
    box->SetSaveButton(&other);
    // `save` had no handler before SetUp attached it, so giving back its old one leaves it empty.
    EXPECT_FALSE(save.OnClick);
    box->ReloadItems();
    // While `other` is attached to the box, a press still reaches its own handler once.
    Press(other);
    EXPECT_EQ(clicks, 1);
    // Detaching restores the handler, and does so before `other`, a local, is destroyed ahead of
    // the fixture's box.
    box->SetSaveButton(nullptr);
    Press(other);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
