/*
 * Checks the conversion of a vShiftSet into a VCL mouse button and shift state, and the filling of
 * such a set from a mouse message or from the keyboard.
 */
#include <gtest/gtest.h>

#include "controls/forms/shift_set.h"
#include "platform/win/input/user_input.h"

namespace {

TEST(ShiftSet, ButtonsAndModifiersBecomeVclState) {
    struct Case {
        std::vector<vShiftMember> members;
        TMouseButton expectedButton;
        TShiftState expectedShift;
    };
    // One button is reported even if several are held: left goes before right, and right before
    // middle. Members for one side, such as vssLeftShift, add nothing to the VCL state.
    const Case cases[] = {
        {{vssLeftButton, vssRightButton}, mbLeft, ssLeft},
        {{vssRightButton, vssMiddleButton}, mbRight, ssRight},
        {{vssMiddleButton, vssShift, vssCtrl}, mbMiddle, ssMiddle | ssShift | ssCtrl},
        {{vssAlt, vssLeftShift, vssRightCtrl}, mbRight /* untouched */, ssAlt | ssDouble},
    };
    for (const Case& c : cases) {
        vShiftSet set;
        for (vShiftMember m : c.members) set << m;
        // Starts as mbRight so that the row without a button can show that the argument is left as
        // it was.
        TMouseButton button = mbRight;
        TShiftState state = c.expectedShift & ssDouble;   // what the caller had stays
        vShiftStateToVCL(set, button, state);
        EXPECT_EQ(button, c.expectedButton);
        EXPECT_EQ(state, c.expectedShift);
    }
}

TEST(ShiftSet, MouseKeysAndKeyboardFillTheirMembers) {
    vShiftSet fromMouse;
    MouseKeysToVShiftState(TMessage{WM_LBUTTONDOWN, MK_LBUTTON | MK_MBUTTON | MK_SHIFT, 0, 0}, fromMouse);
    EXPECT_TRUE(fromMouse.Contains(vssLeftButton));
    EXPECT_TRUE(fromMouse.Contains(vssMiddleButton));
    EXPECT_TRUE(fromMouse.Contains(vssShift));
    EXPECT_FALSE(fromMouse.Contains(vssCtrl));
    EXPECT_FALSE(fromMouse.Contains(vssRightButton));

    RecordKeyTransition(VK_RCONTROL, true);
    vShiftSet fromKeys;
    GetKeyboardVShiftState(fromKeys);
    // Key state is shared by the process, so the key is released once the set has been read.
    ReleaseAllKeys();
    EXPECT_TRUE(fromKeys.Contains(vssCtrl));
    EXPECT_TRUE(fromKeys.Contains(vssRightCtrl));
    EXPECT_FALSE(fromKeys.Contains(vssLeftCtrl));
    EXPECT_FALSE(fromKeys.Contains(vssShift));
}

}  // namespace
