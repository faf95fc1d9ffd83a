/*
 * Runs SHBrowseForFolderA with a FolderBrowserScript in place of the user: answers are queued
 * beforehand, and each dialog shown is recorded. While it is open, the dialog calls the callback
 * named in BROWSEINFOA, which steers it by sending messages back. The choice returns as an item
 * list that the caller converts to a path and frees with CoTaskMemFree. The script has to exist
 * before the call, because without one the browser cancels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/forms/dialogs_folder.h"
#include "platform/win/windows/windows_model.h"

namespace {

// The callback is a plain function pointer and cannot capture anything, so its log lives here and
// has to be cleared before a test reads it.
std::vector<std::string> heard;

// Selects the start folder and shows every new selection as status text.
int SelectStartAndShowSelection(HWND dialog, UINT message, LPARAM param, LPARAM data) {
    if (message == BFFM_INITIALIZED) {
        heard.push_back("init");
        // TRUE says that data is a path string, not an item list. The new selection is announced
        // in turn, which is how the start folder reaches the branch below.
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
    } else if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH];
        SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(param), path);
        heard.push_back(std::string("sel ") + path);
        SendMessageA(dialog, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
    }
    return 0;
}

BROWSEINFOA Info(char* displayName, UINT flags, const char* start) {
    // The start path travels as the last but one value and arrives in the callback as data, so the
    // string must outlive the dialog.
    return BROWSEINFOA{nullptr, nullptr, displayName, "Pick a folder", flags, SelectStartAndShowSelection,
                       reinterpret_cast<LPARAM>(start), 0};
}

TEST(FolderBrowser, TheCallbackSteersTheDialogAndTheChoiceComesBackAsAPath) {
    heard.clear();
    FolderBrowserScript script;
    script.PushChoice("c:\\lib\\drums");
    char displayName[MAX_PATH] = "";
    BROWSEINFOA info = Info(displayName, BIF_STATUSTEXT, "c:\\lib");

    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    ASSERT_NE(chosen, nullptr);
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListA(chosen, path));
    EXPECT_STREQ(path, "c:\\lib\\drums");
    EXPECT_STREQ(displayName, "drums");
    CoTaskMemFree(chosen);
    // The start folder is selected on "init" and heard as the first "sel"; the scripted choice
    // then causes the second.
    EXPECT_EQ(heard, (std::vector<std::string>{"init", "sel c:\\lib", "sel c:\\lib\\drums"}));

    const std::vector<FolderBrowserRequest> shown = script.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Pick a folder");
    // The record shows the dialog as it stood before the scripted choice was made, so it still has
    // the start folder.
    EXPECT_EQ(shown[0].selection, "c:\\lib");
    EXPECT_EQ(shown[0].statusText, "c:\\lib");
    EXPECT_FALSE(IsWindow(shown[0].dialog));
}

TEST(FolderBrowser, StatusTextNeedsItsFlagAndAConfirmationKeepsTheCurrentSelection) {
    FolderBrowserScript script;
    // An empty choice confirms whatever is selected, here the folder set by the callback.
    // BIF_STATUSTEXT is not among the flags, so the status text the callback sends is dropped.
    script.PushChoice("");
    BROWSEINFOA info = Info(nullptr, BIF_EDITBOX, "c:\\start");
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    ASSERT_NE(chosen, nullptr);
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListA(chosen, path));
    EXPECT_STREQ(path, "c:\\start");
    CoTaskMemFree(chosen);
    EXPECT_EQ(script.Shown()[0].statusText, "");
}

TEST(FolderBrowser, CancellingOrConfirmingWithNothingSelectedGivesNoFolder) {
    FolderBrowserScript script;
    script.PushCancel();
    script.PushChoice("");
    BROWSEINFOA cancelled = Info(nullptr, BIF_STATUSTEXT, "c:\\a");
    EXPECT_EQ(SHBrowseForFolderA(&cancelled), nullptr);
    // No callback means nothing gets selected, so confirming has no folder to return.
    BROWSEINFOA empty{nullptr, nullptr, nullptr, nullptr, BIF_STATUSTEXT, nullptr, 0, 0};
    EXPECT_EQ(SHBrowseForFolderA(&empty), nullptr);
}

TEST(FolderBrowser, AHostedPanelSitsBesideTheTreeAndIsHandedBackAlive) {
    FolderBrowserScript script;
    script.PushChoice("c:\\x");
    WNDCLASSA panelClass{};
    panelClass.lpfnWndProc = DefWindowProcA;
    panelClass.lpszClassName = "FolderBrowserTestPanel";
    RegisterClassA(&panelClass);
    HWND panel = CreateWindowExA(0, "FolderBrowserTestPanel", "", WS_POPUP, 0, 0, 200, 40, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(panel, nullptr);
    HWND tree = nullptr;
    script.WhileShown = [&](HWND dialog) {
        // The first child is fetched before the panel is attached, so it is the dialog's own
        // window and not the panel.
        tree = GetWindow(dialog, GW_CHILD);
        SetParent(panel, dialog);
        SetWindowPos(panel, nullptr, 12, 360, 296, 40, SWP_SHOWWINDOW);
        EXPECT_TRUE(IsWindowVisible(panel));
    };
    BROWSEINFOA info = Info(nullptr, BIF_STATUSTEXT, "c:\\a");
    CoTaskMemFree(SHBrowseForFolderA(&info));

    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(IsWindow(tree));
    ASSERT_TRUE(IsWindow(panel));
    // Destroying a window destroys its children, as happened to the tree, so the panel must be
    // detached and hidden before the dialog goes.
    EXPECT_EQ(GetParent(panel), nullptr);
    EXPECT_FALSE(IsWindowVisible(panel));
    DestroyWindow(panel);
}

TEST(FolderBrowser, APathTooLongForTheBufferIsRefusedNotCut) {
    FolderBrowserScript script;
    // This makes 303 characters, more than the 260 of MAX_PATH. The choice itself succeeds; only
    // the conversion fails, and it empties the buffer instead of leaving "junk" or a shortened
    // path.
    const std::string deep = "c:\\" + std::string(300, 'd');
    script.PushChoice(deep);
    char displayName[MAX_PATH];
    BROWSEINFOA info = Info(displayName, BIF_STATUSTEXT, "c:\\a");
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    ASSERT_NE(chosen, nullptr);
    char path[MAX_PATH] = "junk";
    EXPECT_FALSE(SHGetPathFromIDListA(chosen, path));
    EXPECT_STREQ(path, "");
    CoTaskMemFree(chosen);
}

TEST(FolderBrowser, WithNoScriptTheBrowserCancels) {
    BROWSEINFOA info{nullptr, nullptr, nullptr, "t", BIF_STATUSTEXT, nullptr, 0, 0};
    EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
}

}  // namespace
