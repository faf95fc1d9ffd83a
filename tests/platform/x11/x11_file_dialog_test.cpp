/*
 * Drives the file dialogs the way a user would, with synthetic clicks and keys sent through XTest
 * while an editor is open. A dialog's Execute blocks in a modal loop, so a test passes its input
 * as a list of actions, and the fixture hooks the loop's step to run them one by one between the
 * host's own rounds. Actions look up their targets on the screen when they run and report whether
 * they were found. Results are then read from the dialog's fields, and ranOut_ tells a cancelled
 * dialog from one that had to be stopped.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/vcl/controls/controls.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/win/windows/message_box.h"
#include "platform/x11/x11_editor_host.h"
#include "platform/x11/x11_file_dialog.h"
#include "platform/x11/x11_message_box.h"
#include "support/temp_dir.h"
#include "support/x11_test_display.h"

namespace {

// A file dialog opened while an editor is open on a real X server, driven by XTest clicks and
// keys on the test's own connection.
class X11FileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        OPEN_XTEST_DISPLAY(display_);
        char resolved[PATH_MAX];
        // The dialog's paths are compared as text, so symbolic links in the temporary folder's
        // path are resolved beforehand.
        ASSERT_NE(realpath(temp_.path().c_str(), resolved), nullptr);
        root_ = resolved;
        std::filesystem::create_directory(root_ + "/Drums");
        for (const char* name : {"kick.wav", "snare.wav", "readme.txt", "Drums/tom.wav"})
            std::ofstream(root_ + "/" + name) << "x";
        form_.SetBounds(0, 0, 200, 150);
        std::string error;
        host_ = X11EditorHost::Open(0, form_.Handle(), error);
        ASSERT_TRUE(host_) << error;
        host_->Idle();
    }
    void TearDown() override {
        // The host was opened on the form's window and must go while the form still exists.
        host_.reset();
        if (display_) XCloseDisplay(display_);
    }

    // Runs the dialog; while it is up, each action runs in turn some rounds after the one
    // before (an action answering false is tried again next round). A dialog still up well
    // after the last action ends the modal loop and sets ranOut_.
    bool Execute(TOpenDialog& dialog, std::vector<std::function<bool()>> actions) {
        // Setting a step returns the one it replaces, so this takes out the host's step to be
        // wrapped below.
        TModalLoopStep hostStep = SetModalLoopStep(nullptr);
        int rounds = 0, wait = 0;
        size_t next = 0;
        ranOut_ = false;
        SetModalLoopStep([&] {
            // The host's step comes first because it handles the X events that the actions cause.
            // If it is absent or answers false, the loop ends.
            if (!hostStep || !hostStep()) return false;
            // After the last action the dialog has 100 more rounds to close by itself; the 1000
            // rounds cap an action that never succeeds. The wait is raised here once the actions
            // are used up and below while some are left, so never twice in a round.
            if (++rounds > 1000 || (next == actions.size() && ++wait > 100)) {
                ranOut_ = true;
                return false;
            }
            // An action first runs in the 16th round after the one before it, which gives the
            // dialog time to react. If it answers false, the wait stays above 15 and it runs again
            // in the next round.
            if (next < actions.size() && ++wait > 15 && actions[next]()) {
                ++next;
                wait = 0;
            }
            return true;
        });
        const bool confirmed = dialog.Execute();
        // The replaced step refers to local variables of this call, so it must be gone before the
        // method returns.
        SetModalLoopStep(hostStep);
        return confirmed;
    }
    void ClickAt(const RECT& r, unsigned modifier = 0, int clicks = 1) {
        // Aims 30 pixels in from the left edge and halfway down: a row from 100 to 120 is clicked
        // at height 110.
        XTestFakeMotionEvent(display_, -1, r.left + 30, (r.top + r.bottom) / 2, CurrentTime);
        if (modifier) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier), True, CurrentTime);
        // The clicks follow each other without a pause, so two of them count as a double click.
        // The modifier stays down around all of them.
        for (int i = 0; i < clicks; ++i) {
            XTestFakeButtonEvent(display_, 1, True, CurrentTime);
            XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        }
        if (modifier) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier), False, CurrentTime);
        XFlush(display_);
    }
    // The row is looked up when the action runs, since it does not exist while the list of actions
    // is being built. A row not yet shown answers false and is tried again. The name is kept as a
    // pointer, so it has to outlive the action, as a literal does.
    std::function<bool()> ClickRow(const char* name, unsigned modifier = 0, int clicks = 1) {
        return [=, this] {
            RECT r;
            if (!FileDialogRowScreenRect(name, &r)) return false;
            ClickAt(r, modifier, clicks);
            return true;
        };
    }
    std::function<bool()> ClickPart(FileDialogPart part) {
        return [=, this] {
            RECT r;
            if (!FileDialogPartScreenRect(part, &r)) return false;
            ClickAt(r);
            return true;
        };
    }
    // Sends the key without any modifier, so just symbols that need no Shift come out as given.
    std::function<bool()> Keys(std::vector<KeySym> keys) {
        return [=, this] {
            for (KeySym key : keys) {
                const KeyCode code = XKeysymToKeycode(display_, key);
                XTestFakeKeyEvent(display_, code, True, CurrentTime);
                XTestFakeKeyEvent(display_, code, False, CurrentTime);
            }
            XFlush(display_);
            return true;
        };
    }
    // Lower-case letters, then Enter.
    std::function<bool()> TypeAndEnter(const std::string& letters) {
        // A lower-case letter's character code is also its key symbol ('a' and XK_a are both
        // 0x61), so the text converts directly.
        std::vector<KeySym> keys(letters.begin(), letters.end());
        keys.push_back(XK_Return);
        return Keys(keys);
    }
    std::function<bool()> ExpectFolder(const std::string& expected) {
        // Answers true even when the check fails, so a wrong folder is reported once and the
        // following actions still run.
        return [=] {
            std::string folder;
            EXPECT_TRUE(FileDialogShownFolder(&folder));
            EXPECT_EQ(folder, expected);
            return true;
        };
    }

    Display* display_ = nullptr;
    bool ranOut_ = false;
    testing_support::TempDir temp_;
    std::string root_;
    TWinControl form_{nullptr};
    std::unique_ptr<X11EditorHost> host_;
};

TEST_F(X11FileDialog, ADoubleClickOpensAFolderAndOkTakesTheFileClicked) {
    TOpenDialog dialog(nullptr);
    dialog.Filter = "Waves|*.wav|All|*.*";
    dialog.InitialDir = AnsiString(root_);
    ASSERT_TRUE(Execute(dialog, {ClickRow("Drums", 0, 2), ExpectFolder(root_ + "/Drums"), ClickRow("tom.wav"),
                                 ClickPart(FileDialogPart::OkButton)}));
    EXPECT_EQ(dialog.FileName, AnsiString(root_ + "/Drums/tom.wav"));
    // Filters are counted from 1, so this is the first pair, Waves.
    EXPECT_EQ(dialog.FilterIndex, 1);
}

TEST_F(X11FileDialog, EnterOnARowOpensItsFolderOrTakesItsFile) {
    TOpenDialog dialog(nullptr);
    dialog.InitialDir = AnsiString(root_ + "/Drums");
    ASSERT_TRUE(Execute(dialog, {ClickRow(".."), Keys({XK_Return}), ExpectFolder(root_), ClickRow("snare.wav"),
                                 Keys({XK_Return})}));
    EXPECT_EQ(dialog.FileName, AnsiString(root_ + "/snare.wav"));
}

TEST_F(X11FileDialog, ATypedNameAndEnterSaveAndCancelOrEscapeGiveNothing) {
    TSaveDialog save(nullptr);
    save.InitialDir = AnsiString(root_);
    save.DefaultExt = "wav";
    ASSERT_TRUE(Execute(save, {TypeAndEnter("take")}));
    // The typed name has no extension, so the default one is added: "take" becomes "take.wav".
    EXPECT_EQ(save.FileName, AnsiString(root_ + "/take.wav"));

    TOpenDialog open(nullptr);
    open.InitialDir = AnsiString(root_);
    EXPECT_FALSE(Execute(open, {ClickRow("kick.wav"), ClickPart(FileDialogPart::CancelButton)}));
    EXPECT_FALSE(ranOut_);
    EXPECT_FALSE(Execute(open, {ClickRow("kick.wav"), Keys({XK_Escape})}));
    EXPECT_FALSE(ranOut_);
    // Nothing closes the dialog after the click, so the step answers false once its rounds are
    // used up. ranOut_ is what tells this from the two cancels above.
    EXPECT_FALSE(Execute(open, {ClickRow("kick.wav")})) << "the modal loop ending cancels";
    EXPECT_TRUE(ranOut_);
    host_->Idle();
}

// The editor had the keyboard (a click in it): the dialog takes it when it appears, so that a
// name typed without a click reaches its field, and gives it back to the editor when it goes.
TEST_F(X11FileDialog, TheShownDialogTakesTheKeyboardFromTheEditorAndGivesItBack) {
    XTestFakeMotionEvent(display_, -1, 50, 50, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
    Window editor = None;
    int revert = 0;
    // None is 0 and PointerRoot is 1, so a focus above them is a real window. The wait is at most
    // 100 rounds of 10 ms, about a second.
    for (int i = 0; i < 100 && editor <= PointerRoot; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        host_->Idle();
        XGetInputFocus(display_, &editor, &revert);
    }
    ASSERT_GT(editor, PointerRoot) << "the click gave the editor the keyboard";

    TSaveDialog save(nullptr);
    save.InitialDir = AnsiString(root_);
    save.DefaultExt = "wav";
    ASSERT_TRUE(Execute(save, {TypeAndEnter("take")}));
    EXPECT_EQ(save.FileName, AnsiString(root_ + "/take.wav"));
    // Lets the editor handle what the closing dialog left behind before the focus is read.
    host_->Idle();
    Window focus = None;
    XGetInputFocus(display_, &focus, &revert);
    EXPECT_EQ(focus, editor);
}

TEST_F(X11FileDialog, AnotherFilterListsItsFilesAndComesBackWithTheChoice) {
    TOpenDialog dialog(nullptr);
    dialog.Filter = "Waves|*.wav|All|*.*";
    dialog.InitialDir = AnsiString(root_);
    // Down moves the box from the first filter to the second, and Enter takes it. readme.txt has
    // no row under the first filter, so its click also shows that the list was refilled.
    ASSERT_TRUE(Execute(dialog, {ClickPart(FileDialogPart::FilterBox), Keys({XK_Down, XK_Return}), ClickRow("readme.txt"),
                                 ClickPart(FileDialogPart::OkButton)}));
    EXPECT_EQ(dialog.FileName, AnsiString(root_ + "/readme.txt"));
    EXPECT_EQ(dialog.FilterIndex, 2);
}

TEST_F(X11FileDialog, ANameOfNoFileIsRefusedWhenTheFileMustExistAndTheDialogStays) {
    TOpenDialog dialog(nullptr);
    dialog.InitialDir = AnsiString(root_);
    dialog.Options |= ofFileMustExist;
    bool boxShown = false;
    // Answers false until the message box is up, so the click waits for it. The flag proves that
    // the refusal was really shown and not just that the dialog stayed open.
    const auto answerBox = [&] {
        RECT r;
        if (!MessageBoxButtonScreenRect(IDOK, &r)) return false;
        boxShown = true;
        ClickAt(r);
        return true;
    };
    ASSERT_TRUE(Execute(dialog, {TypeAndEnter("ghost"), answerBox, ClickRow("snare.wav"),
                                 ClickPart(FileDialogPart::OkButton)}));
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(dialog.FileName, AnsiString(root_ + "/snare.wav"));
}

TEST_F(X11FileDialog, CtrlClicksChooseSeveralFiles) {
    TOpenDialog dialog(nullptr);
    dialog.InitialDir = AnsiString(root_);
    dialog.Options |= ofAllowMultiSelect | ofFileMustExist;
    // The plain click selects the first file and the click with Ctrl adds the second to it.
    ASSERT_TRUE(Execute(dialog, {ClickRow("kick.wav"), ClickRow("snare.wav", XK_Control_L),
                                 ClickPart(FileDialogPart::OkButton)}));
    ASSERT_EQ(dialog.Files()->Count(), 2);
    EXPECT_EQ(dialog.Files()->Strings(0), AnsiString(root_ + "/kick.wav"));
    EXPECT_EQ(dialog.Files()->Strings(1), AnsiString(root_ + "/snare.wav"));
}

TEST_F(X11FileDialog, ADialogOfAnotherThreadOrUnderAScriptIsNotShown) {
    bool confirmed = true;
    testing::internal::CaptureStderr();
    // The thread is joined before the result is read, so sharing the flag by reference is sound.
    // The title must turn up on stderr, which is how a dialog that cannot be shown makes itself
    // known.
    std::thread([&] {
        TOpenDialog dialog(nullptr);
        dialog.Title = "Load";
        confirmed = dialog.Execute();
    }).join();
    EXPECT_FALSE(confirmed);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Load"), std::string::npos);

    // The host is closed and opened again so that it starts with the script already in place.
    host_.reset();
    FileDialogScript script;
    script.PushChoice({"c:\\x.wav"});
    std::string error;
    host_ = X11EditorHost::Open(0, form_.Handle(), error);
    ASSERT_TRUE(host_) << error;
    TOpenDialog dialog(nullptr);
    // Called directly and not through the fixture's Execute, because the scripted choice answers
    // without any clicks.
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "c:\\x.wav");
    // The script is a local and ends before TearDown runs, so the host is closed here, ahead of
    // it.
    host_.reset();
}

}  // namespace
