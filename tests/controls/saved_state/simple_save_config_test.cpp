/*
 * Covers saving controls and plain values into a packed settings file and loading them back. Each
 * test registers its entries with a config, runs Do with kSave, changes the live state or the
 * file, and runs Do with kLoad to see what returns. The text given with a control selects what is
 * stored: a full image, its sizes, its sizes with position, or the chosen item. The file is opened
 * directly between these steps, in a scope of its own so that it is closed before the config uses
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/saved_state/named_objects_container.h"
#include "controls/saved_state/simple_save_config.h"
#include "platform/vcl/controls/combo_box.h"
#include "platform/vcl/core/component_image.h"
#include "platform/vcl/controls/edit.h"
#include "platform/vcl/controls/list_box.h"
#include "platform/vcl/controls/stdctrls.h"
#include "platform/win/windows/message_box.h"
#include "storage/packed/fpack.h"
#include "support/temp_dir.h"

namespace {

// A control that refuses to be wider than 100, as one whose resize handler throws: the new
// bounds are already taken when it does.
class TNarrowControl : public TControl {
public:
    using TControl::TControl;
    void SetBounds(int left, int top, int width, int height) override {
        TControl::SetBounds(left, top, width, height);
        if (width > 100) throw Exception("too wide");
    }
};

// Creates a control owned by the form, which therefore frees it. The name matters as well, because
// the settings keys are built from it, such as "combo.ActiveItem".
template <class T>
T* Add(TWinControl& form, const char* name) {
    T* control = new T(&form);
    control->SetParent(&form);
    control->SetName(name);
    return control;
}

void Fill(TStrings* items, std::initializer_list<const char*> texts) {
    for (const char* text : texts) items->Add(text);
}

// A form, a temporary folder and a config on one settings file in it. The order of the members
// counts: path is built from dir and config from path.
struct SaverFixture {
    testing_support::TempDir dir;
    AnsiString path{dir.file("settings.pak").c_str()};
    TWinControl form{nullptr};
    SimpleSaveConfig config{path};

    // Stores bytes under key, as a damaged or foreign settings file would hold them.
    void Plant(const AnsiString& key, const std::vector<uint8_t>& bytes) {
        // The existing entry is deleted first, so nothing of the saved object remains, and the
        // bytes then go in with no packer named.
        FPACK file(path, nullptr, FPACK::kDiskMode);
        file.DeleteObject(key);
        ASSERT_TRUE(file.UpdateObject(key, bytes.data(), static_cast<int32_t>(bytes.size()), QX::STRING, ""));
    }
    AnsiString Stored(const AnsiString& key) {
        // Opens the file anew on each call, so the answer is what was written and not something
        // held by the config.
        FPACK file(path, nullptr, FPACK::kDiskMode);
        return file.GetStringValue(key, nullptr, false).ToAnsiString();
    }
};

TEST(ControlSettings, FullImagesRestoreEverythingButPositionAndSize) {
    SaverFixture f;
    auto* check = Add<TCheckBox>(f.form, "check");
    auto* edit = Add<TEdit>(f.form, "edit");
    auto* combo = Add<TComboBox>(f.form, "combo");
    Fill(combo->Items(), {"x", "y", "z"});
    check->SetCaption("Loop");
    edit->SetText("hello");
    combo->SetItemIndex(1);
    // The three texts lead to the same full image: "Full", an empty one, and "Full" after another
    // piece and a bar.
    f.config.AddControl(check, "Full");
    f.config.AddControl(edit, "");
    f.config.AddControl(combo, "any|Full");
    ASSERT_TRUE(f.config.Do(SimpleSaveConfig::kSave));
    // The chosen index of a combo box has a key of its own beside the image.
    EXPECT_EQ(f.Stored("combo.ii").str(), "1");

    // All of this differs from the saved state, so each value found below was either restored or
    // deliberately left. The bounds are the part that must survive the load.
    check->SetChecked(true);
    check->SetCaption("changed");
    check->SetBounds(30, 40, 50, 20);
    edit->SetText("other");
    combo->SetItemIndex(2);
    ASSERT_TRUE(f.config.Do(SimpleSaveConfig::kLoad));
    EXPECT_FALSE(check->Checked()) << "saved unchecked";
    EXPECT_EQ(check->Caption().str(), "Loop");
    EXPECT_EQ(check->Left(), 30);
    EXPECT_EQ(check->Width(), 50) << "position and size stay as they were";
    EXPECT_EQ(edit->Text().str(), "hello");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text().str(), "y");
}

// Each image is refused; the control keeps its state and the other entries still load.
TEST(ControlSettings, ImagesThatCannotBeReadLeaveTheControlAsItWas) {
    // The images come from a form that is gone before the cases run; the vectors hold the bytes on
    // their own.
    std::vector<uint8_t> good;
    std::vector<uint8_t> foreignClass;
    {
        TWinControl form(nullptr);
        auto* check = Add<TCheckBox>(form, "check");
        check->SetCaption("saved");
        good = WriteComponentImage(*check);
        foreignClass = WriteComponentImage(*Add<TEdit>(form, "check2"));
    }
    const char streamForm[] = "TPF0\x09TCheckBox\x05check\x00\x00";
    std::vector<uint8_t> flipped = good;
    flipped[4] ^= 0xFF;  // the length of the class name
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size()) - 3)},
        {"a length flipped", flipped},
        {"empty", {}},
        {"another class", foreignClass},
        {"the platform's stream form", std::vector<uint8_t>(streamForm, streamForm + sizeof streamForm - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture for each case gives it its own folder and file, so a planted image
        // cannot affect the next case.
        SaverFixture f;
        auto* check = Add<TCheckBox>(f.form, "check");
        auto* list = Add<TListBox>(f.form, "list");
        Fill(list->Items(), {"a", "b"});
        list->SetItemIndex(1);
        f.config.AddControl(check, "Full");
        // Registered after the check box, this entry shows that the load goes on past a refused
        // image.
        f.config.AddControl(list, "ActiveItem");
        ASSERT_TRUE(f.config.Do(SimpleSaveConfig::kSave));
        // Planting follows the save, which would otherwise replace the bytes with a good image.
        f.Plant("check", c.bytes);

        check->SetChecked(true);
        check->SetCaption("kept");
        list->SetItemIndex(0);
        // One refused entry makes the whole load report false, although the list box gets its item
        // 1 back.
        EXPECT_FALSE(f.config.Do(SimpleSaveConfig::kLoad));
        EXPECT_TRUE(check->Checked());
        EXPECT_EQ(check->Caption().str(), "kept");
        EXPECT_EQ(list->ItemIndex(), 1);
    }
}

TEST(ControlSettings, SizesLoadAsAtLeast15AndARefusedSizeIsPutBack) {
    SaverFixture f;
    auto* moved = Add<TCheckBox>(f.form, "moved");
    auto* sized = Add<TCheckBox>(f.form, "sized");
    auto* bare = Add<TCheckBox>(f.form, "bare");
    auto* narrow = Add<TNarrowControl>(f.form, "narrow");
    f.config.AddControl(moved, "SizePos");
    f.config.AddControl(sized, "SizeOnly");
    f.config.AddControl(bare, "x|SizePos");
    f.config.AddControl(narrow, "SizeOnly");
    moved->SetBounds(5, 6, 3, 40);
    sized->SetBounds(1, 2, 70, 8);
    {
        FPACK file(f.path, nullptr, FPACK::kDiskMode);
        file.UpdateVarByTextValue("narrow.Width", "200", QX::STRING, false, false);
        file.UpdateVarByTextValue("narrow.Height", "30", QX::STRING, false, false);
    }
    ASSERT_TRUE(f.config.Do(SimpleSaveConfig::kSave));
    // The save writes the width as it is; the minimum of 15 is applied while loading.
    EXPECT_EQ(f.Stored("moved.Width").str(), "3");

    moved->SetBounds(50, 60, 70, 80);
    sized->SetBounds(9, 9, 9, 9);
    bare->SetBounds(9, 9, 90, 90);
    narrow->SetBounds(9, 9, 90, 90);
    {
        FPACK file(f.path, nullptr, FPACK::kDiskMode);
        // The pattern removes every key of this control but leaves its entry in the config. It
        // then loads as position 0, 0 and size 15 by 15.
        file.DeleteObjects("bare.*", false);
        // A width of 200 makes TNarrowControl throw after it has taken the new bounds. The load
        // has to put 90 back and go on to the height of 30.
        file.UpdateVarByTextValue("narrow.Width", "200", QX::STRING, false, false);
        file.UpdateVarByTextValue("narrow.Height", "30", QX::STRING, false, false);
    }
    // Neither missing keys nor a refused size count as a failed load.
    ASSERT_TRUE(f.config.Do(SimpleSaveConfig::kLoad));
    const struct {
        const char* what;
        TControl* control;
        int left, top, width, height;
    } expected[] = {
        {"width 3 loads as 15", moved, 5, 6, 15, 40},
        {"sizes only; height 8 loads as 15", sized, 9, 9, 70, 15},
        {"missing keys", bare, 0, 0, 15, 15},
        {"a refused width stays; the height still loads", narrow, 9, 9, 90, 30},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.what);
        EXPECT_EQ(e.control->Left(), e.left);
        EXPECT_EQ(e.control->Top(), e.top);
        EXPECT_EQ(e.control->Width(), e.width);
        EXPECT_EQ(e.control->Height(), e.height);
    }
}

TEST(ControlSettings, ChosenItemsTravelByTheirText) {
    SaverFixture f;
    auto* combo = Add<TComboBox>(f.form, "combo");
    auto* list = Add<TListBox>(f.form, "list");
    auto* none = Add<TListBox>(f.form, "none");
    Fill(combo->Items(), {"one"});
    Fill(list->Items(), {"p", "q", "r"});
    Fill(none->Items(), {"p", "q"});
    // The text matches no item, so the index stays -1 and the edit text is what there is to save.
    combo->SetText("abc");
    ASSERT_EQ(combo->ItemIndex(), -1);
    list->SetItemIndex(1);
    f.config.AddControl(combo, "ActiveItem");
    f.config.AddControl(list, "ActiveItem");
    f.config.AddControl(none, "ActiveItem");
    ASSERT_TRUE(f.config.Do(SimpleSaveConfig::kSave));
    EXPECT_EQ(f.Stored("combo.ActiveItem").str(), "abc") << "no item chosen: the edit text";
    EXPECT_EQ(f.Stored("list.ActiveItem").str(), "q");
    EXPECT_EQ(f.Stored("none.ActiveItem").str(), "") << "a list box has no edit text";

    // "_last" and "_first" stand for positions, and other texts must match an item exactly. Of p,
    // q, r the text "r" picks index 2, while "R", an empty text and an unknown one leave the index
    // as it was.
    const struct {
        const char* stored;
        int before;
        int after;
    } cases[] = {{"_last", 0, 2}, {"_first", 2, 0}, {"r", 0, 2}, {"R", 1, 1}, {"", 1, 1}, {"absent", 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            FPACK file(f.path, nullptr, FPACK::kDiskMode);
            file.UpdateVarByTextValue("list.ActiveItem", c.stored, QX::STRING, false, false);
        }
        // Each case starts from an index that tells a change from no change: "_last" has to move 0
        // to 2, while "absent" has to stay at 2.
        list->SetItemIndex(c.before);
        ASSERT_TRUE(f.config.Do(SimpleSaveConfig::kLoad));
        EXPECT_EQ(list->ItemIndex(), c.after);
    }

    // The file still holds "abc" from the save above. Now that an item has this text, the load can
    // choose it by index.
    combo->Items()->Add("abc");
    combo->SetItemIndex(0);
    std::vector<TObject*> senders;
    // Attached after SetItemIndex, so what is recorded comes from the load: one call, with a null
    // sender.
    combo->OnChange = [&](TObject* sender) { senders.push_back(sender); };
    ASSERT_TRUE(f.config.Do(SimpleSaveConfig::kLoad));
    EXPECT_EQ(combo->ItemIndex(), 1) << "the item of that text is chosen";
    EXPECT_EQ(senders, std::vector<TObject*>{nullptr});
}

TEST(ControlSettings, AMissingFileLoadsNothingAndAForeignFileIsLeftAlone) {
    SaverFixture f;
    auto* check = Add<TCheckBox>(f.form, "check");
    check->SetBounds(1, 2, 30, 40);
    f.config.AddControl(check, "SizePos");
    SimpleSaveConfig::ValueEntry* value = f.config.AddValue("v", "", "", "held");
    // Without a file the load reports false and touches neither the control nor the value.
    EXPECT_FALSE(f.config.Do(SimpleSaveConfig::kLoad));
    EXPECT_EQ(check->Width(), 30);
    EXPECT_EQ(value->Value.str(), "held");
    EXPECT_FALSE(std::filesystem::exists(f.path.str())) << "loading creates no file";

    const std::string text = "not a settings file";
    { std::ofstream(f.path.str()) << text; }
    // Saving refuses a file that is not in the packed format. The unchanged size shows that
    // nothing was written over it.
    EXPECT_FALSE(f.config.Do(SimpleSaveConfig::kSave));
    EXPECT_FALSE(f.config.Do(SimpleSaveConfig::kLoad));
    EXPECT_EQ(std::filesystem::file_size(f.path.str()), text.size());
    EXPECT_EQ(check->Width(), 30);
}

TEST(ControlSettings, ValuesAreWrittenPackedIntoTheirPocketsAndReadBack) {
    SaverFixture f;
    auto* plain = f.config.AddValue("plain", "", "", "first");
    // The arguments after the name are the pocket, the packer and the starting value. A run of 300
    // equal letters is sure to shrink, which the check on storedSize relies on.
    auto* packed = f.config.AddValue("packed", "Presets", "zlib_best", std::string(300, 'z').c_str());
    ASSERT_TRUE(f.config.Do(SimpleSaveConfig::kSave));
    {
        FPACK file(f.path, nullptr, FPACK::kDiskMode);
        EXPECT_EQ(file.GetStringValue("plain", nullptr, false).ToAnsiString().str(), "first");
        EXPECT_EQ(file.GetObjectRecByName("packed"), nullptr) << "not in the default pocket";
        // A lookup sees the current pocket alone, so the pocket has to be selected before the
        // entry can be found.
        ASSERT_TRUE(file.SetPocket("Presets", -1, false, false));
        const ONEOBJECTDESCRIPTOR* entry = file.GetObjectRecByName("packed");
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->packer, "zlib_best");
        EXPECT_LT(entry->storedSize, 300);
    }
    plain->Value = "changed";
    packed->Value = "changed";
    // Added after the save, so the file has no such key. The load still succeeds.
    auto* missing = f.config.AddValue("missing", "", "", "held");
    ASSERT_TRUE(f.config.Do(SimpleSaveConfig::kLoad));
    EXPECT_EQ(plain->Value.str(), "first");
    EXPECT_EQ(packed->Value.str(), std::string(300, 'z'));
    EXPECT_EQ(missing->Value.str(), "held") << "a value the file lacks is kept";
}

TEST(ControlSettings, AnEntryOfThreePiecesIsRefused) {
    SaverFixture f;
    auto* check = Add<TCheckBox>(f.form, "check");
    f.config.AddControl(check, "a|b|Full");
    // The error is a thrown C string and not an exception object, so it has to be caught as const
    // char*. A description in two pieces, such as "any|Full", is accepted.
    try {
        f.config.Do(SimpleSaveConfig::kSave);
        FAIL() << "no error";
    } catch (const char* text) {
        EXPECT_STREQ(text, "SStrings capacity error");
    }
}

TEST(ControlSettings, ContainersKeepTheirRecentNamesInTheSettingsFile) {
    SaverFixture f;
    NAMEDOBJECTSCONTAINER named;
    named.Name = "songs";
    named.LastOpens.Add("b", false);
    named.LastOpens.Add("a", false);
    named.SaveCfgTo(f.config);
    // The key is the container's name followed by ".lastOpens", and the newest name comes first in
    // the text.
    EXPECT_EQ(f.Stored("songs.lastOpens").str(), "a*b*");

    NAMEDOBJECTSCONTAINER unnamed;
    unnamed.LastOpens.Add("c", false);
    // Has to exist before the save, because it catches the message box that the missing name
    // brings up.
    MessageBoxScript script;
    unnamed.SaveCfgTo(f.config);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].text, "\xcd\xe5 \xe7\xe0\xe4\xe0\xed\xee \xe8\xec\xff \xe4\xeb\xff NAMEDOBJECTSCONTAINER");
    EXPECT_EQ(script.Shown()[0].caption, "Stop");
    // The box is a warning and does not stop the save; with an empty name the key starts at the
    // dot.
    EXPECT_EQ(f.Stored(".lastOpens").str(), "c*") << "still saved";

    NAMEDOBJECTSCONTAINER loaded;
    loaded.Name = "songs";
    loaded.LoadCfgFrom(f.config);
    ASSERT_EQ(loaded.LastOpens.Links.GetCount(), 2);
    EXPECT_EQ(loaded.LastOpens.Links.head->item->Name.str(), "a");

    // A missing file leaves the list as it is, whereas LastOpenControl empties itself when an
    // opened file lacks the entry.
    SimpleSaveConfig elsewhere(AnsiString(f.dir.file("none.pak").c_str()));
    loaded.LoadCfgFrom(elsewhere);
    EXPECT_EQ(loaded.LastOpens.Links.GetCount(), 2) << "a missing file changes nothing";
    EXPECT_FALSE(std::filesystem::exists(f.dir.file("none.pak")));
}

}  // namespace
