/*
 * Checks that a dotted name given to Do() reaches one action, while a name that matches a whole
 * group runs the actions of that group. The fixture fills a TActionControl with two groups that
 * act on two bare panels, and the tests read the result back from the panels and from LastGroup
 * and LastAction. Separate tests cover turning text into an object name, finding or making a
 * linker component, and menu items picked by tag or caption.
 */
#include <gtest/gtest.h>

#include "controls/forms/action_control.h"
#include "controls/forms/menu_items.h"
#include "controls/forms/object_names.h"
#include "controls/charts/v_chart_tool.h"
#include "platform/vcl/controls/panel.h"
#include "platform/win/windows/message_box.h"

namespace {

class ActionControlTest : public ::testing::Test {
protected:
    // Panel b is used by both groups, through Visible in "edit" and through Enabled in "a.b.c", so
    // the property that changed tells which group ran.
    void SetUp() override {
        auto edit = std::make_unique<TActionControl::OneGroup>();
        edit->Name = "edit";
        edit->Actions.push_back(Action("save", "Enabled", "true", &a));
        edit->Actions.push_back(Action("show", "Visible", "True", &b));
        actions.ActionGroups.push_back(std::move(edit));
        auto three = std::make_unique<TActionControl::OneGroup>();
        three->Name = "a.b.c";
        // The stored value is "false", so Do() with true disables b. For "save", stored as "true",
        // it is Do() with false that disables a.
        three->Actions.push_back(Action("x", "Enabled", "false", &b));
        actions.ActionGroups.push_back(std::move(three));
    }
    static std::unique_ptr<TActionControl::OneAction> Action(const char* name, const char* key, const char* value,
                                                             TControl* control) {
        auto action = std::make_unique<TActionControl::OneAction>();
        action->Name = name;
        action->Settings.Add(key, value);
        action->ControlRefs.push_back({"c", control});
        return action;
    }

    // Declared before actions and so destroyed after it: the action refs hold plain pointers to
    // these panels.
    TPanel a{nullptr}, b{nullptr};
    TActionControl actions;
};

TEST_F(ActionControlTest, OneActionByItsTwoPartName) {
    actions.Do("edit.save", false);
    EXPECT_FALSE(a.Enabled());
    EXPECT_TRUE(a.Visible());
    EXPECT_EQ(actions.LastGroup.str(), "edit");
    EXPECT_EQ(actions.LastAction.str(), "save");
    // Quotes around a piece are dropped before the names are compared.
    actions.Do("edit.'save'", true);
    EXPECT_TRUE(a.Enabled());
    // Two-part names with an unknown action or an unknown group change no panel, and LastGroup
    // stays "edit".
    actions.Do("edit.nothing", false);
    actions.Do("none.save", false);
    EXPECT_TRUE(a.Enabled());
    EXPECT_EQ(actions.LastGroup.str(), "edit");
}

TEST_F(ActionControlTest, AGroupNameAppliesEveryActionAfterTellingItsName) {
    std::vector<std::string> log;
    actions.OnGroupDo = [&](const AnsiString& group) {
        // Reads the panel at the moment of the call, so "before" in the log proves that the
        // handler runs ahead of the actions.
        log.push_back(group.str() + (a.Enabled() ? " before" : " after"));
    };
    actions.Do("edit", false);
    EXPECT_EQ(log, (std::vector<std::string>{"edit before"}));
    EXPECT_FALSE(a.Enabled());
    EXPECT_FALSE(b.Visible());

    actions.Do("a.b.c", true);  // three pieces name one group
    EXPECT_FALSE(b.Enabled());
    EXPECT_EQ(actions.LastGroup.str(), "a.b.c");

    MessageBoxScript boxes;
    actions.Do("missing", true);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xE0\xFF \xE0\xEA\xF6\xE8\xFF: missing");
    EXPECT_EQ(boxes.Shown()[0].caption, "Stop");
    // A one-piece name is stored in LastGroup even if no group has it, unlike "none.save" above.
    EXPECT_EQ(actions.LastGroup.str(), "missing");
}

TEST(ObjectNames, CorrectedNamesKeepLettersOfBothAlphabets) {
    EXPECT_STREQ(CorrectObjectName(qx("  a-b")).c_str(), "a_b");
    // Outer spaces go, inner spaces and dots become underscores, and a leading digit is kept.
    EXPECT_STREQ(CorrectObjectName(qx("1 x.y ")).c_str(), "1_x_y");
    EXPECT_STREQ(CorrectObjectName(qx("\xC0\xFF\xA8\xB8\xB3\xAA")).c_str(), "\xC0\xFF\xA8\xB8__");  // А я Ё ё kept
}

TEST(ObjectNames, LinkerIsFoundOrMade) {
    TPanel owner(nullptr);
    TComponent* made = InstallQuerryLinkerTo(&owner, "link1");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassName().str(), "TControlLinker");
    EXPECT_EQ(made->Owner(), &owner);
    // The same owner and name give the existing component back, so the count stays at one.
    EXPECT_EQ(InstallQuerryLinkerTo(&owner, "link1"), made);
    EXPECT_EQ(owner.ComponentCount(), 1);
}

TEST(MenuItems, TagsRemoveAndViewsCheck) {
    TPopupMenu menu(nullptr);
    auto add = [&](TMenuItem* parent, const char* caption, int tag) {
        auto* item = new TMenuItem(&menu);
        item->Caption = caption;
        item->Tag = tag;
        parent->Add(item);
        return item;
    };
    TMenuItem* root = menu.Items();
    add(root, "keep", 1);
    for (int i = 0; i < 3; ++i) add(root, "gone", 7);
    add(root, "keep2", 9);
    EXPECT_EQ(RemoveMenuItemsByTag(root, 7), 2);
    add(root, "x", 5);
    EXPECT_EQ(RemoveMenuItemsByTagDist(&menu, 9, 5), 1);
    EXPECT_EQ(root->Items(0)->Caption.str(), "keep");

    TMenuItem* view = add(root, "View", 0);
    TMenuItem* v1 = add(view, "&New View", 256);
    TMenuItem* v2 = add(view, "Other", 256);
    TMenuItem* v3 = add(view, "view", 3);
    // Set beforehand so that the check below shows an old mark being cleared.
    v2->Checked = true;
    EXPECT_EQ(SelectXOrYViewOnMenu(view, "view"), 3);
    EXPECT_TRUE(v1->Checked);
    EXPECT_FALSE(v2->Checked);
    EXPECT_FALSE(v3->Checked);
}

}  // namespace
