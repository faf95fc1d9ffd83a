/*
 * Checks switching the keyboard layout by name, using a process-wide call log and current layout
 * that must be reset before a test relies on them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/input/keyboard_layout.h"

namespace {

TEST(WinKeyboardLayout, ASwitchAndItsRestoreAreRecorded) {
    ResetKeyboardLayoutForTests();
    char saved[KL_NAMELENGTH];
    ASSERT_TRUE(GetKeyboardLayoutNameA(saved));
    EXPECT_STREQ(saved, "00000409");
    EXPECT_NE(LoadKeyboardLayoutA("00000419", KLF_ACTIVATE), nullptr);
    char now[KL_NAMELENGTH];
    GetKeyboardLayoutNameA(now);
    EXPECT_STREQ(now, "00000419");
    EXPECT_NE(LoadKeyboardLayoutA(saved, KLF_ACTIVATE), nullptr);
    // The log keeps the order of calls, and reading the name is logged as well as loading.
    EXPECT_EQ(KeyboardLayoutCalls(), (std::vector<std::string>{"get 00000409", "load 00000419 activate", "get 00000419",
                                                               "load 00000409 activate"}));
}

TEST(WinKeyboardLayout, ANameThatIsNoLayoutChangesNothing) {
    ResetKeyboardLayoutForTests();
    // A name must be exactly eight hex digits: these are empty, too short, with a bad digit, and
    // one digit too long.
    for (const char* name : {"", "0419", "0000041Z", "000004190"}) EXPECT_EQ(LoadKeyboardLayoutA(name, KLF_ACTIVATE), nullptr) << name;
    EXPECT_EQ(LoadKeyboardLayoutA(nullptr, KLF_ACTIVATE), nullptr);
    // Without KLF_ACTIVATE the load succeeds but the current layout stays.
    EXPECT_NE(LoadKeyboardLayoutA("00000419", 0), nullptr);  // loaded, not activated
    char now[KL_NAMELENGTH];
    GetKeyboardLayoutNameA(now);
    EXPECT_STREQ(now, "00000409");
    EXPECT_FALSE(GetKeyboardLayoutNameA(nullptr));
    ResetKeyboardLayoutForTests();
}

}  // namespace
