/*
 * Drives a combo box on a small form with simulated keys, clicks and window messages, and checks
 * its text, index, drop-down list and events. The fixture counts OnChange calls and logs each
 * OnDrawItem call, so a test can tell a user's choice from a change made by code. Keys are sent to
 * the form's window and arrive at whichever control has the focus, so a test sets the focus before
 * pressing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/controls/combo_box.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "support/lparam_point.h"

namespace {

using lparam_point::At;

// Holds the form by value and the combo box by pointer: the form is its owner and deletes it. The
// handlers capture this, so a fixture must stay where it was built.
struct ComboFixture {
    TWinControl form{nullptr};
    TComboBox* combo;
    int changes = 0;
    std::vector<std::string> drawn;
    ComboFixture() {
        form.SetBounds(40, 30, 200, 100);
        combo = new TComboBox(&form);
        combo->SetParent(&form);
        combo->SetBounds(10, 10, 120, 21);
        for (const char* s : {"Sine", "Saw", "Square"}) combo->Items()->Add(s);
        combo->OnChange = [this](TObject*) { ++changes; };
        combo->OnDrawItem = [this](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
            // An entry reads index@top, with s for a selected item and a leading ? if the sender
            // is not the combo box itself. For example, 1@18 is item 1 drawn unselected at Top 18.
            drawn.push_back((control == combo ? "" : "?") + std::to_string(index) + "@" + std::to_string(rect.Top) +
                            (state & odSelected ? "s" : ""));
        };
        // Asking for the handle creates the form's window, which has to exist before the focus can
        // be set.
        form.Handle();
        combo->SetFocus();
    }
    void Press(int vk) { headless_input::Press(form.Handle(), vk); }
};

TEST(VclComboBox, ChoicesByKeyAndEditsFireOnChangeButCodeDoesNot) {
    ComboFixture f;
    EXPECT_TRUE(f.combo->InheritsFrom<TCustomComboBox>());
    EXPECT_EQ(f.combo->ClassName(), "TComboBox");
    f.combo->SetItemIndex(1);
    EXPECT_EQ(f.combo->Text(), "Saw");
    EXPECT_EQ(f.changes, 0);
    f.combo->EditField()->SetFocus();
    f.Press(VK_DOWN);
    EXPECT_EQ(f.combo->ItemIndex(), 2) << "the field's keys reach the combo box";
    EXPECT_EQ(f.combo->Text(), "Square");
    f.Press(VK_DOWN);
    EXPECT_EQ(f.changes, 1) << "at the last item Down changes nothing";
    headless_input::Press(f.form.Handle(), 'X', "x");
    EXPECT_EQ(f.combo->Text(), "x") << "typing replaces the chosen text";
    EXPECT_EQ(f.changes, 2);
    EXPECT_EQ(f.combo->ItemIndex(), 2) << "typing leaves the index, as the field's text is free";
    f.combo->SetText("saw");
    EXPECT_EQ(f.combo->ItemIndex(), 1) << "a text found among the items without regard to case";
    EXPECT_EQ(f.changes, 2);

    f.combo->SetCharCase(ecUpperCase);
    // Selects the whole of "saw", so the next typed letter replaces it instead of being inserted.
    f.combo->SetSelStart(0);
    f.combo->SetSelLength(3);
    headless_input::Press(f.form.Handle(), 'A', "\xE6");  // Cyrillic small zhe
    EXPECT_EQ(f.combo->Text(), "\xC6") << "typed in the combo box's case";
    EXPECT_EQ(f.changes, 3);
    // Sorting turns Sine, Saw, Square into Saw, Sine, Square. The index has to move from 0 to 1 to
    // stay on the same item, and neither call counts as a change.
    f.combo->SetItemIndex(0);
    f.combo->SetSorted(true);
    EXPECT_EQ(f.combo->Items()->Strings(0), "Saw");
    EXPECT_EQ(f.combo->ItemIndex(), 1) << "Sine is still chosen, now second";

    f.combo->SetStyle(csDropDownList);
    EXPECT_FALSE(f.combo->EditField()->Visible());
    // The edit field is hidden in this style, so the combo box itself has to take the keys.
    f.combo->SetFocus();
    f.Press(VK_UP);
    EXPECT_EQ(f.combo->Text(), "Saw");
    EXPECT_EQ(f.changes, 4);
}

TEST(VclComboBox, TheDropDownListIsAPopupUnderTheFieldAndAClickChooses) {
    ComboFixture f;
    f.combo->SetStyle(csOwnerDrawFixed);
    int dropDowns = 0;
    f.combo->OnDropDown = [&](TObject*) { ++dropDowns; };
    SendMessageA(f.combo->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    SendMessageA(f.combo->Handle(), WM_LBUTTONUP, 0, At(5, 5));
    ASSERT_TRUE(f.combo->DroppedDown());
    EXPECT_EQ(dropDowns, 1);
    TListBox* list = f.combo->DropList();
    EXPECT_EQ(GetParent(list->Handle()), nullptr) << "a window of its own";
    // The form's 40 plus the combo box's 10 gives 50 across; 30 + 10 + 21, the last being the
    // combo box's height, gives 61 down.
    EXPECT_EQ(list->Left(), 50);
    EXPECT_EQ(list->Top(), 61) << "under the field, in screen coordinates";
    EXPECT_EQ(list->Height(), 3 * 16 + 4);
    // Painting waits for the pump, so the log is complete only after it. The face is logged as
    // item -1 because nothing has been chosen yet.
    PumpWindowMessages();
    EXPECT_EQ(f.drawn, (std::vector<std::string>{"-1@2s", "0@2", "1@18", "2@34"}))
        << "the focused face, then the rows, all through the combo box's OnDrawItem";

    HWND rows = list->Handle();
    // Rows are 16 high and start at 2, so y = 20 falls in row 1, which covers 18 to 33.
    SendMessageA(rows, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 20));
    SendMessageA(rows, WM_LBUTTONUP, 0, At(10, 20));
    EXPECT_FALSE(f.combo->DroppedDown());
    EXPECT_EQ(f.combo->ItemIndex(), 1);
    EXPECT_EQ(f.combo->Text(), "Saw");
    EXPECT_EQ(f.changes, 1);

    f.Press(0x73);  // F4
    ASSERT_TRUE(f.combo->DroppedDown());
    f.Press(VK_DOWN);
    EXPECT_EQ(f.combo->ItemIndex(), 1) << "moving in the open list chooses nothing yet";
    f.Press(VK_RETURN);
    EXPECT_FALSE(f.combo->DroppedDown());
    EXPECT_EQ(f.combo->ItemIndex(), 2);
    // Escape closes the list without a choice, so the count stays at the 2 reached by the click
    // and Return.
    f.Press(0x73);
    f.Press(VK_ESCAPE);
    EXPECT_FALSE(f.combo->DroppedDown());
    EXPECT_EQ(f.changes, 2);
}

TEST(VclComboBox, APressOutsideTheOpenListClosesItAndGoesNowhereElse) {
    ComboFixture f;
    auto* other = new TCustomControl(&f.form);
    other->SetParent(&f.form);
    other->SetBounds(150, 10, 40, 40);
    int otherPresses = 0;
    other->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++otherPresses; };
    for (PointerButton button : {PointerButton::Left, PointerButton::Right}) {
        headless_input::Click(f.form.Handle(), 125, 15);  // the button
        ASSERT_TRUE(f.combo->DroppedDown());
        // The point lies inside the other control, at 10,10 of it, yet the press is used up by
        // closing the list. The capture must be gone afterwards, or later clicks would not reach
        // their target.
        headless_input::Click(f.form.Handle(), 160, 20, button);
        EXPECT_FALSE(f.combo->DroppedDown());
        EXPECT_EQ(otherPresses, 0);
        EXPECT_EQ(GetCapture(), nullptr);
    }
    headless_input::Click(f.form.Handle(), 160, 20);
    EXPECT_EQ(otherPresses, 1) << "with the list closed the press arrives";
    headless_input::Click(f.form.Handle(), 125, 15);
    headless_input::Click(f.form.Handle(), 125, 15);
    EXPECT_FALSE(f.combo->DroppedDown()) << "the button closes the open list";
    EXPECT_EQ(f.changes, 0);
}

}  // namespace
