// cellview FILE in a real X server with a US keyboard map, driven through XTest: every
// printable character typed into a cell arrives in the saved book; an open popup menu does not
// keep the viewer from ending when asked to (SIGTERM, the window's close request).
#include "tools/cellview/book_window.h"
#include "storage/packed/fpack.h"
#include "storage/packed/objequ_holder.h"

#include <gtest/gtest.h>

#include "support/x11_screen.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "platform/x11/x11_error_trap.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A mapped top-level window: the book's (its size), or an open popup menu (override-redirect).
Window FindShown(Display* display, bool popup) {
    X11ErrorTrap trap(display);  // the viewer's windows may go while they are looked at
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
        if (popup ? a.override_redirect != 0
                  : a.width == BookWindow::kWidth && a.height == BookWindow::kHeight && !a.override_redirect)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// A book of one sheet of 8 columns of 40 pixels and 20 rows of 16, one fixed row and column.
void WriteFixture(const std::string& path) {
    vBookEngine book;
    vCellEngine* sheet = book.CreateSheet("Levels", false, false, false, false);
    OBJEQU_HOLDER holder;
    holder.AddBreaked("colCount=8;rowCount=20;fixXCount=1;fixYCount=1;xPos=1;yPos=1;");
    sheet->ConfigureFrom(holder, false);
    sheet->ChangeColsWidth(40, 0, 7);
    sheet->ChangeRowsHeight(16, 0, 19);
    FPACK pack(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
    book.SaveTo(pack, true);
}

class X11CellviewKeys : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        if (!display_ && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
        if (!display_) GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
        int eventBase, errorBase, major, minor;
        if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) GTEST_SKIP() << "no XTest";
        path_ = ::testing::TempDir() + "/cellview_keys_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pack";
        std::remove(path_.c_str());
        WriteFixture(path_);
        pid_ = fork();
        if (pid_ == 0) {
            execl(CELLVIEW_EXECUTABLE, CELLVIEW_EXECUTABLE, path_.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid_, 0);
        ASSERT_TRUE(WaitFor([&] { return (shown_ = FindShown(display_, false)) != 0; })) << "cellview shows no window";
        ASSERT_TRUE(WaitFor([&] { return ShowsDrawing(display_, shown_); })) << "cellview draws nothing";
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (display_) XCloseDisplay(display_);
        std::remove(path_.c_str());
    }
    void MoveTo(int x, int y) {
        int rx = 0, ry = 0;
        Window ignored;
        XTranslateCoordinates(display_, shown_, DefaultRootWindow(display_), x, y, &rx, &ry, &ignored);
        XTestFakeMotionEvent(display_, -1, rx, ry, CurrentTime);
        Settle();
    }
    void Click(unsigned button) {
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        Settle();
    }
    void Key(KeySym keysym) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), True, CurrentTime);
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), False, CurrentTime);
        Settle();
    }
    // A character of the keyboard map, with Shift when it sits on the key's second level.
    void Type(char c) {
        const auto keysym = static_cast<KeySym>(static_cast<unsigned char>(c));
        const KeyCode code = XKeysymToKeycode(display_, keysym);
        const bool shift = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym;
        const KeyCode shiftCode = XKeysymToKeycode(display_, XK_Shift_L);
        if (shift) XTestFakeKeyEvent(display_, shiftCode, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (shift) XTestFakeKeyEvent(display_, shiftCode, False, CurrentTime);
        XSync(display_, False);
        Wait(15);
    }
    void Settle() {
        XSync(display_, False);
        Wait(120);
    }
    // Opens the grid's popup menu where the pointer is; its window, or 0.
    Window OpenPopup() {
        Click(3);
        Window popup = 0;
        WaitFor([&] { return (popup = FindShown(display_, true)) != 0; });
        Wait(200);
        return popup;
    }
    // Waits for the viewer to leave, at most a minute (a viewer whose menu waits for the user
    // never does); true when it left with status 0.
    bool Ends() {
        int status = 0;
        pid_t done = 0;
        const bool left = WaitFor([&] { return (done = waitpid(pid_, &status, WNOHANG)) != 0; });
        if (done == pid_) pid_ = 0;
        return left && done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    Display* display_ = nullptr;
    Window shown_ = 0;
    std::string path_;
    pid_t pid_ = 0;
};

TEST_F(X11CellviewKeys, EveryPrintableCharacterTypedIntoACellIsSaved) {
    const std::string original = Bytes(path_);
    std::string all;
    for (int c = 0x20; c < 0x7F; ++c) all.push_back(static_cast<char>(c));
    // Typed in place in cell (2, 3), after a letter so that the text is no formula; and a
    // number and a formula as a user types them into (2, 4) and (2, 5).
    const struct {
        int row;
        std::string typed;
    } cells[] = {{3, "x" + all}, {4, "-3.5"}, {5, "=1+2"}};
    for (const auto& cell : cells) {
        MoveTo(41 * 2 + 20, 17 * cell.row + 8);
        Click(1);
        for (char c : cell.typed) Type(c);
        Key(XK_Return);
    }
    // Saved through the popup menu and read back.
    MoveTo(41 * 5 + 20, 17 * 8 + 8);
    const Window popup = OpenPopup();
    ASSERT_NE(popup, 0u) << "no popup menu";
    XWindowAttributes a{};
    XGetWindowAttributes(display_, popup, &a);
    XTestFakeMotionEvent(display_, -1, a.x + a.width / 2,
                         a.y + (2 * BookWindow::kSaveItem + 1) * a.height / (2 * BookWindow::kGridMenuItems), CurrentTime);
    Settle();
    Click(1);
    ASSERT_TRUE(WaitFor([&] { return Bytes(path_) != original; })) << "the book was not saved";
    vBookEngine saved;
    FPACK pack(AnsiString(path_.c_str()), nullptr, FPACK::kDiskMode);
    ASSERT_TRUE(saved.LoadFrom(pack, true));
    vCellEngine* sheet = saved.GetSheet("Levels");
    ASSERT_NE(sheet, nullptr);
    for (const auto& cell : cells) EXPECT_EQ(std::string(sheet->StoredText(2, cell.row).c_str()), cell.typed);
}

TEST_F(X11CellviewKeys, SigtermWithThePopupMenuOpenEndsTheViewer) {
    MoveTo(41 * 3 + 20, 17 * 4 + 8);
    ASSERT_NE(OpenPopup(), 0u) << "no popup menu";
    kill(pid_, SIGTERM);
    EXPECT_TRUE(WaitFor([&] { return FindShown(display_, true) == 0 && FindShown(display_, false) == 0; }))
        << "the menu and the window stayed";
    EXPECT_TRUE(Ends()) << "the viewer kept running, or failed";
}

TEST_F(X11CellviewKeys, EscapeClosesThePopupAndACloseRequestWithItOpenEndsTheViewer) {
    MoveTo(41 * 3 + 20, 17 * 4 + 8);
    ASSERT_NE(OpenPopup(), 0u) << "no popup menu";
    Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return FindShown(display_, true) == 0; })) << "Escape closed the menu";

    MoveTo(41 * 4 + 20, 17 * 5 + 8);
    ASSERT_NE(OpenPopup(), 0u) << "no popup menu";
    AskToClose(display_, shown_);
    EXPECT_TRUE(WaitFor([&] { return FindShown(display_, true) == 0 && FindShown(display_, false) == 0; }))
        << "the menu and the window stayed";
    EXPECT_TRUE(Ends()) << "the viewer kept running, or failed";
}

}  // namespace
