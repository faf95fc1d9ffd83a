#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "controls/grids/v_string_grid.h"
#include "platform/text/codepage.h"
#include "platform/win/input/clipboard.h"
#include "platform/x11/x11_editor_host.h"
#include "support/x11_selection_owner.h"
#include "support/xclip.h"
#include "support/x11_test_display.h"

// After the platform's headers: Xlib's macros (None, Status …) would clash with their names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr auto kPatience = std::chrono::seconds(5);

// A string grid on a form that the editor host shows on a real X server; the test's own
// connection types Ctrl+Insert and Shift+Insert through XTest, and xclip plays the other
// program on the CLIPBOARD selection.
class X11VStringGridClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        OPEN_XTEST_DISPLAY(display_);
        if (!testing_support::XclipPresent()) GTEST_SKIP() << "xclip is not installed";
        ResetClipboardForTests();
        form_.SetBounds(0, 0, 300, 200);
        grid_ = new TVStringGrid(&form_);
        grid_->SetParent(&form_);
        grid_->SetBounds(0, 0, 250, 100);
        std::string error;
        host_ = X11EditorHost::Open(0, form_.Handle(), error);
        ASSERT_TRUE(host_) << error;
        // A click on cell 1,1 gives the editor the keyboard and the grid the focus.
        POINT p{80, 35};
        ClientToScreen(grid_->Handle(), &p);
        XTestFakeMotionEvent(display_, -1, p.x, p.y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
        ASSERT_TRUE(ServeUntil([&] { return grid_->Focused(); }));
    }
    void TearDown() override {
        host_.reset();
        if (display_) XCloseDisplay(display_);
        ResetClipboardForTests();
    }

    // Insert with a modifier held, typed on the X server.
    void ModifiedInsert(KeySym modifier) {
        const KeyCode held = XKeysymToKeycode(display_, modifier), insert = XKeysymToKeycode(display_, XK_Insert);
        XTestFakeKeyEvent(display_, held, True, CurrentTime);
        XTestFakeKeyEvent(display_, insert, True, CurrentTime);
        XTestFakeKeyEvent(display_, insert, False, CurrentTime);
        XTestFakeKeyEvent(display_, held, False, CurrentTime);
        XSync(display_, False);
    }
    // Serves the editor until done holds, for at most kPatience.
    bool ServeUntil(const std::function<bool()>& done) {
        for (const auto deadline = std::chrono::steady_clock::now() + kPatience;
             std::chrono::steady_clock::now() < deadline;) {
            host_->Idle();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::string Cell(int col, int row) { return grid_->GetCell(col, row).c_str(); }

    Display* display_ = nullptr;
    TWinControl form_{nullptr};
    TVStringGrid* grid_ = nullptr;  // owned by the form
    std::unique_ptr<X11EditorHost> host_;
};

TEST_F(X11VStringGridClipboard, CopiedCellsAreReadByAnotherProgramAsUtf8) {
    grid_->SetCell(1, 1, cp1251::FromUtf8("Привет").c_str());
    grid_->SetCell(2, 1, "b");
    grid_->SetCell(1, 2, cp1251::FromUtf8("Ёлка").c_str());
    grid_->SetCell(2, 2, cp1251::FromUtf8("мир").c_str());
    grid_->SetSelection({1, 1, 2, 2});
    ModifiedInsert(XK_Control_L);
    ASSERT_TRUE(ServeUntil([] { return ClipboardText().has_value(); })) << "Ctrl+Insert copied nothing";
    // Taken with the copy: another program asking at once finds this process holding it.
    EXPECT_NE(XGetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False)), None);
    EXPECT_EQ(testing_support::XclipRead([&] { host_->Idle(); }, kPatience), "Привет\tb\r\nЁлка\tмир\r\n");
}

TEST_F(X11VStringGridClipboard, TextSetByAnotherProgramPastesIntoTheCells) {
    const std::string utf8 = "Ёж\tdrum\r\nдом\r\n";
    ASSERT_TRUE(testing_support::XclipWrite(utf8));
    grid_->SetSelection({2, 2, 2, 2});
    ModifiedInsert(XK_Shift_L);
    EXPECT_TRUE(ServeUntil([&] { return Cell(2, 2) == cp1251::FromUtf8("Ёж"); }));
    EXPECT_EQ(Cell(3, 2), "drum");
    EXPECT_EQ(Cell(2, 3), cp1251::FromUtf8("дом"));
    // Copying here takes the selection back, which ends xclip's server.
    ReplaceClipboardText("x");
    host_->Idle();
}

// A program that copies again with the window it copied with before: each paste lays in
// what it holds then.
TEST_F(X11VStringGridClipboard, APasteAfterAnotherCopyOfTheSameProgramLaysInTheNewText) {
    testing_support::X11SelectionOwner owner({.text = "old\r\n"});
    ASSERT_TRUE(owner.Started());
    grid_->SetSelection({1, 1, 1, 1});
    ModifiedInsert(XK_Shift_L);
    ASSERT_TRUE(ServeUntil([&] { return Cell(1, 1) == "old"; }));
    ASSERT_TRUE(owner.CopyAgain("new\r\n"));
    grid_->SetSelection({1, 2, 1, 2});
    ModifiedInsert(XK_Shift_L);
    EXPECT_TRUE(ServeUntil([&] { return Cell(1, 2) == "new"; })) << "row 2 holds \"" << Cell(1, 2) << "\"";
}

}  // namespace
