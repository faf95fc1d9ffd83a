/*
 * Drives the folder browser with synthetic clicks and keys while an editor is open on a real X
 * server. The browser blocks in a modal loop, whose step the fixture wraps to run a list of
 * actions between the host's own rounds. A callback written as an application would write one sets
 * the start folder, records each selection it hears and can attach an extra panel to the dialog.
 * It is a plain function, so it shares its record and the panel with the tests through globals
 * that SetUp clears.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/vcl/controls/controls.h"
#include "platform/vcl/forms/dialogs_folder.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/vcl/controls/tree_view.h"
#include "platform/win/windows/windows_model.h"
#include "platform/x11/x11_editor_host.h"
#include "platform/x11/x11_folder_browser.h"
#include "support/temp_dir.h"
#include "support/x11_test_display.h"

namespace {

// What the callback heard, and the panel it hosts under the tree when there is one.
std::vector<std::string> heard;
// A test that wants the panel creates it before browsing and destroys it afterwards; while this is
// null the callback leaves the dialog's size alone.
HWND hostedPanel = nullptr;
constexpr int kPanelHeight = 40;

// Selects the start folder, hosts the panel under the tree, and shows each selection as status
// text.
int Callback(HWND dialog, UINT message, LPARAM param, LPARAM data) {
    if (message == BFFM_INITIALIZED) {
        // The data is the start path given in the browse info, and TRUE says it is a string and
        // not an item list. The selection it makes is reported back to this callback too, so the
        // start folder is the first entry heard.
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
        if (hostedPanel) {
            RECT d;
            GetWindowRect(dialog, &d);
            // The dialog grows by 45 and the panel takes the new strip: a height of 300 becomes
            // 345, with the panel at 300 and 5 left under it.
            SetWindowPos(dialog, nullptr, d.left, d.top, d.right - d.left, d.bottom - d.top + kPanelHeight + 5, 0);
            SetParent(hostedPanel, dialog);
            SetWindowPos(hostedPanel, nullptr, 12, d.bottom - d.top, 296, kPanelHeight, SWP_SHOWWINDOW);
        }
    } else if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH];
        // A selection arrives as an item list, so it is turned into a path before it is recorded
        // and shown.
        SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(param), path);
        heard.push_back(path);
        SendMessageA(dialog, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
    }
    return 0;
}

// The folder browser opened while an editor is open on a real X server, driven by XTest clicks
// and keys on the test's own connection.
class X11FolderBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        // Globals outlive a test, so what an earlier one left is cleared first.
        heard.clear();
        hostedPanel = nullptr;
        OPEN_XTEST_DISPLAY(display_);
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(temp_.path().c_str(), resolved), nullptr);
        root_ = resolved;
        // Parents stand before their children because create_directory makes one level at a time.
        for (const char* folder : {"Lib", "Lib/bass", "Lib/drums", "Lib/drums/toms"})
            std::filesystem::create_directory(root_ + "/" + folder);
        form_.SetBounds(0, 0, 200, 150);
        std::string error;
        host_ = X11EditorHost::Open(0, form_.Handle(), error);
        ASSERT_TRUE(host_) << error;
        host_->Idle();
    }
    void TearDown() override {
        host_.reset();
        if (display_) XCloseDisplay(display_);
    }

    // Runs the browser from start; while it is up, each action runs in turn some rounds after
    // the one before (one answering false is tried again). A browser still up well after the
    // last action ends the modal loop and sets ranOut_. The chosen folder, or "" when none.
    std::string Browse(const std::string& start, UINT flags, std::vector<std::function<bool()>> actions) {
        TModalLoopStep hostStep = SetModalLoopStep(nullptr);
        int rounds = 0, wait = 0;
        size_t next = 0;
        ranOut_ = false;
        // Works in rounds: the host's step handles X events first, then an action may run once
        // more than 15 rounds have passed since the last success. With no actions left the browser
        // gets 100 rounds to close, and the next one stops it.
        SetModalLoopStep([&] {
            if (!hostStep || !hostStep()) return false;
            if (++rounds > 1000 || (next == actions.size() && ++wait > 100)) {
                ranOut_ = true;
                return false;
            }
            if (next < actions.size() && ++wait > 15 && actions[next]()) {
                ++next;
                wait = 0;
            }
            return true;
        });
        // The start path is passed as a bare pointer; it stays valid because the caller's string
        // outlives the blocking call.
        BROWSEINFOA info{nullptr, nullptr, displayName_, "Pick a folder", flags, Callback,
                         reinterpret_cast<LPARAM>(start.c_str()), 0};
        LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
        // The wrapped step refers to this call's locals, so the host's own goes back in before
        // they end.
        SetModalLoopStep(hostStep);
        char path[MAX_PATH] = "";
        // When nothing was chosen the path stays empty, and that empty string is what Browse
        // returns.
        if (chosen) SHGetPathFromIDListA(chosen, path);
        // The item list belongs to the caller. Freeing null is allowed, so a cancelled browser
        // needs no special case.
        CoTaskMemFree(chosen);
        return path;
    }
    void ClickAt(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }
    // A click on a folder's name, or (box true) on the box that opens it.
    std::function<bool()> ClickRow(const std::string& folder, bool box = false) {
        return [=, this] {
            RECT r;
            if (!FolderBrowserRowScreenRect(folder, &r)) return false;
            // The slashes in the full path give the folder's depth in the tree. "/tmp/x/Lib" has
            // three, so its row's content starts three indents in; the box is half an indent
            // further and the name a whole indent plus 8 pixels.
            const int level = static_cast<int>(std::count(folder.begin(), folder.end(), '/'));
            const int x = r.left + level * TTreeView::kIndent + (box ? TTreeView::kIndent / 2 : TTreeView::kIndent + 8);
            ClickAt(x, (r.top + r.bottom) / 2);
            return true;
        };
    }
    std::function<bool()> ClickPart(FolderBrowserPart part) {
        return [=, this] {
            RECT r;
            if (!FolderBrowserPartScreenRect(part, &r)) return false;
            // Aims at the middle of the part, and answers false while it is not on screen so that
            // the action is tried again.
            ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            return true;
        };
    }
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
    std::function<bool()> ExpectStatus(const std::string& expected) {
        // Always answers true, so a wrong status fails the test without holding up the remaining
        // actions.
        return [=] {
            std::string status;
            EXPECT_TRUE(FolderBrowserStatusText(&status));
            EXPECT_EQ(status, expected);
            return true;
        };
    }

    Display* display_ = nullptr;
    bool ranOut_ = false;
    char displayName_[MAX_PATH] = "";
    testing_support::TempDir temp_;
    std::string root_;
    TWinControl form_{nullptr};
    std::unique_ptr<X11EditorHost> host_;
};

TEST_F(X11FolderBrowser, AClickedFolderReachesTheCallbackAndOkReturnsIt) {
    WNDCLASSA panelClass{};
    panelClass.lpfnWndProc = DefWindowProcA;
    panelClass.lpszClassName = "X11FolderBrowserTestPanel";
    RegisterClassA(&panelClass);
    hostedPanel = CreateWindowExA(0, "X11FolderBrowserTestPanel", "", WS_POPUP, 0, 0, 296, kPanelHeight, nullptr,
                                  nullptr, nullptr, nullptr);
    RECT treeShown{}, okShown{}, panelShown{};
    const std::string chosen = Browse(
        root_ + "/Lib", BIF_STATUSTEXT,
        {ExpectStatus(root_ + "/Lib"), ClickRow(root_ + "/Lib/drums"), ExpectStatus(root_ + "/Lib/drums"), [&] {
             // The positions are taken while the dialog is up, as they can no longer be asked for
             // once Browse has returned. The variables are captured by reference and checked
             // afterwards.
             FolderBrowserPartScreenRect(FolderBrowserPart::Tree, &treeShown);
             FolderBrowserPartScreenRect(FolderBrowserPart::OkButton, &okShown);
             GetWindowRect(hostedPanel, &panelShown);
             return true;
         },
         ClickPart(FolderBrowserPart::OkButton)});
    EXPECT_EQ(chosen, root_ + "/Lib/drums");
    // The display name is the last part of the path alone.
    EXPECT_STREQ(displayName_, "drums");
    // Two entries exactly: the start folder selected by the callback and the one clicked. OK on an
    // unchanged selection adds no third.
    EXPECT_EQ(heard, (std::vector<std::string>{root_ + "/Lib", root_ + "/Lib/drums"}));
    EXPECT_FALSE(ranOut_);
    EXPECT_EQ(treeShown.right - treeShown.left, 296) << "the tree fills the dialog's tree window, not the panel";
    EXPECT_GT(panelShown.top, okShown.bottom) << "the hosted panel sits under the buttons";
    DestroyWindow(hostedPanel);
}

TEST_F(X11FolderBrowser, TheBoxOpensAFolderListedOnDemandAndKeysMoveTheSelection) {
    // The click on the box opens Lib without moving the selection, so Down goes to its first
    // child, bass. The next Down reaches drums, Right opens it and the last Down enters toms,
    // which Enter then confirms.
    const std::string chosen = Browse(root_ + "/Lib", BIF_STATUSTEXT,
                                      {ClickRow(root_ + "/Lib", true), Keys({XK_Down}),
                                       ExpectStatus(root_ + "/Lib/bass"), Keys({XK_Down, XK_Right, XK_Down}),
                                       ExpectStatus(root_ + "/Lib/drums/toms"), Keys({XK_Return})});
    EXPECT_EQ(chosen, root_ + "/Lib/drums/toms");
}

TEST_F(X11FolderBrowser, TheEditBoxNamesAFolderInsideTheSelection) {
    // Three backspaces from the end remove the three letters of "Lib", the selected folder's name,
    // before "new" is typed. The name is taken as a folder inside the selection, so the result is
    // Lib/new and not a sibling of Lib.
    const std::string chosen = Browse(root_ + "/Lib", BIF_EDITBOX | BIF_STATUSTEXT,
                                      {ClickPart(FolderBrowserPart::EditBox),
                                       Keys({XK_End, XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_n, XK_e, XK_w}),
                                       ClickPart(FolderBrowserPart::OkButton)});
    EXPECT_EQ(chosen, root_ + "/Lib/new");
    EXPECT_EQ(heard.back(), root_ + "/Lib/new") << "the callback hears the folder confirmed";
}

TEST_F(X11FolderBrowser, CancelEscapeAndTheLoopEndingGiveNoFolder) {
    EXPECT_EQ(Browse(root_, BIF_STATUSTEXT, {ClickPart(FolderBrowserPart::CancelButton)}), "");
    EXPECT_FALSE(ranOut_);
    EXPECT_EQ(Browse(root_, BIF_STATUSTEXT, {ClickRow(root_ + "/Lib"), Keys({XK_Escape})}), "");
    EXPECT_FALSE(ranOut_);
    // With no actions the waiting starts in the first round, and the loop is stopped in the 101st.
    EXPECT_EQ(Browse(root_, BIF_STATUSTEXT, {}), "");
    EXPECT_TRUE(ranOut_);
}

TEST_F(X11FolderBrowser, ClosingTheWindowCancelsAndLeavesTheHostedPanelAlive) {
    WNDCLASSA panelClass{};
    panelClass.lpfnWndProc = DefWindowProcA;
    panelClass.lpszClassName = "X11FolderBrowserClosePanel";
    RegisterClassA(&panelClass);
    hostedPanel = CreateWindowExA(0, "X11FolderBrowserClosePanel", "", WS_POPUP, 0, 0, 296, kPanelHeight, nullptr,
                                  nullptr, nullptr, nullptr);
    // The callback made the dialog the panel's parent, so the panel's parent is the window to
    // close. The message is posted, so the dialog handles it in its own loop and not inside the
    // action.
    const auto closeDialog = [] { return PostMessageA(GetParent(hostedPanel), WM_CLOSE, 0, 0) != FALSE; };
    EXPECT_EQ(Browse(root_, BIF_STATUSTEXT, {closeDialog}), "");
    EXPECT_FALSE(ranOut_);
    // Destroying a window destroys its children, so the panel survives just because it was
    // detached from the dialog before that. A null parent confirms it, and the test can destroy
    // the panel itself.
    ASSERT_TRUE(IsWindow(hostedPanel));
    EXPECT_EQ(GetParent(hostedPanel), nullptr);
    DestroyWindow(hostedPanel);
}

TEST_F(X11FolderBrowser, ABrowserOfAnotherThreadOrUnderAScriptIsNotShown) {
    testing::internal::CaptureStderr();
    // Starts as a value that is not null, so the null found later must have come from the call.
    LPITEMIDLIST chosen = reinterpret_cast<LPITEMIDLIST>(1);
    std::thread([&] {
        BROWSEINFOA info{nullptr, nullptr, nullptr, "Elsewhere", BIF_STATUSTEXT, nullptr, 0, 0};
        chosen = SHBrowseForFolderA(&info);
    }).join();
    EXPECT_EQ(chosen, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Elsewhere"), std::string::npos);

    // The host is opened anew with the script in place, and closed at the end before the script, a
    // local, goes away.
    host_.reset();
    FolderBrowserScript script;
    script.PushChoice(root_);
    std::string error;
    host_ = X11EditorHost::Open(0, form_.Handle(), error);
    ASSERT_TRUE(host_) << error;
    BROWSEINFOA info{nullptr, nullptr, nullptr, "Scripted", BIF_STATUSTEXT, nullptr, 0, 0};
    chosen = SHBrowseForFolderA(&info);
    ASSERT_NE(chosen, nullptr);
    // A scripted choice is an item list the caller owns, just like one picked by hand.
    CoTaskMemFree(chosen);
    host_.reset();
}

}  // namespace
