// cellview FILE in a real X server: the window shows what the same grid draws in this
// process, and a click, arrow keys, the wheel and a dragged column border given through
// XTest leave the picture the same input leaves here; asked to end, it closes its window.
// A click on a sheet tab shows that sheet, and the grid's popup menu clears cells and saves
// the book.
#include "cells/controls/vgrid.h"
#include "tools/cellview/book_window.h"
#include "storage/packed/fpack.h"
#include "storage/packed/objequ_holder.h"

#include <gtest/gtest.h>

#include "support/x11_screen.h"
#include "support/xclip.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "platform/x11/x11_error_trap.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_surface.h"
#include "platform/win/windows/windows_model.h"

namespace {

constexpr int kWidth = BookWindow::kWidth;
constexpr int kHeight = BookWindow::kHeight;

void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The window's title as a window manager reads it.
std::string TitleOf(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False, AnyPropertyType,
                       &type, &format, &count, &after, &data);
    std::string title = data ? std::string(reinterpret_cast<const char*>(data), count) : std::string();
    if (data) XFree(data);
    return title;
}

Window FindBookWindow(Display* display) {
    X11ErrorTrap trap(display);  // the viewer's windows may go while they are looked at
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.width == kWidth &&
            a.height == kHeight)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// cellview FILE as a child process. A failed assertion leaves early: the window must not
// outlive the test (it would hold the test runner's output open), so the child is killed
// unless it was asked to end.
class CellviewProcess {
public:
    // With output, what it prints goes to that file.
    explicit CellviewProcess(const std::string& path, const std::string& output = {}) : pid_(fork()) {
        if (pid_ == 0) {
            if (!output.empty() && !std::freopen(output.c_str(), "w", stdout)) _exit(126);
            execl(CELLVIEW_EXECUTABLE, CELLVIEW_EXECUTABLE, path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~CellviewProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    CellviewProcess(const CellviewProcess&) = delete;
    CellviewProcess& operator=(const CellviewProcess&) = delete;
    bool Started() const { return pid_ > 0; }
    // Waits for it to leave by itself; true when it left with status 0 within a minute.
    bool Ends() {
        int status = 0;
        if (!WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) return false;
        pid_ = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // Asks it to end (SIGTERM); true when it left with status 0 within a minute.
    bool Terminate() {
        if (pid_ <= 0) return false;  // it left already
        kill(pid_, SIGTERM);
        int status = 0;
        if (!WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) return false;
        pid_ = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_;
};

// A book of two sheets; the first has 12 columns of 40 pixels and 60 rows of 16 pixels, one
// fixed row and column, texts in every body cell.
void WriteFixture(const std::string& path) {
    vBookEngine book;
    vCellEngine* sheet = book.CreateSheet("Levels", false, false, false, false);
    OBJEQU_HOLDER holder;
    holder.AddBreaked("colCount=12;rowCount=60;fixXCount=1;fixYCount=1;xPos=1;yPos=1;");
    sheet->ConfigureFrom(holder, false);
    sheet->ChangeColsWidth(40, 0, 11);
    sheet->ChangeRowsHeight(16, 0, 59);
    for (int c = 1; c < 12; ++c)
        for (int r = 1; r < 60; ++r) sheet->SetValue(c, r, qx(std::to_string(c * 100 + r).c_str()));
    book.CreateSheet("Other", false, false, false, false)->SetValue(1, 1, "x");
    FPACK pack(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
    book.SaveTo(pack, true);
}

// The same window as cellview's, in this process, on the file's bytes (its path as given).
struct LocalView {
    explicit LocalView(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        FPACK pack(FPACK::kMemoryMode);
        pack.memoryFile.Assign("local");
        pack.memoryFile.Write(image.data(), static_cast<uint32_t>(image.size()), 1);
        loaded = pack.Open("local", nullptr, FPACK::kDefaultMaxObjects, true) && view.Load(pack);
        grid = view.grid;
        grid->SetFocus();
        top = view.form.Handle();
        InvalidateRect(top, nullptr, TRUE);
        PumpWindowMessages();
    }
    BookWindow view;
    TVGrid* grid = nullptr;
    HWND top = nullptr;
    bool loaded = false;
};

int Differing(Display* display, Window shown, HWND top) {
    XImage* image = XGetImage(display, shown, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    WindowPixels surface{};
    if (!image || !GetWindowSurfacePixels(top, &surface)) {
        if (image) XDestroyImage(image);
        return -1;
    }
    int differing = 0;
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px)
            differing += (XGetPixel(image, px, py) & 0xFFFFFF) != (surface.data[py * surface.strideBytes / 4 + px] & 0xFFFFFF);
    XDestroyImage(image);
    return differing;
}

class XInput {
public:
    XInput(Display* display, Window shown) : display_(display), shown_(shown) {}
    void MoveTo(int x, int y) {
        int rx = 0, ry = 0;
        Window ignored;
        XTranslateCoordinates(display_, shown_, DefaultRootWindow(display_), x, y, &rx, &ry, &ignored);
        XTestFakeMotionEvent(display_, -1, rx, ry, CurrentTime);
        Settle();
    }
    void Button(unsigned button, bool down) {
        XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
        Settle();
    }
    void Key(KeySym sym) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), True, CurrentTime);
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), False, CurrentTime);
        Settle();
    }
    // A key pressed while a modifier is held.
    void Chord(KeySym modifier, KeySym sym) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier), True, CurrentTime);
        Key(sym);
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, modifier), False, CurrentTime);
        Settle();
    }
    // Two clicks close enough in time to count as a double click.
    void DoubleClick() {
        for (int i = 0; i < 2; ++i) {
            XTestFakeButtonEvent(display_, 1, True, CurrentTime);
            XTestFakeButtonEvent(display_, 1, False, CurrentTime);
            XSync(display_, False);
            Wait(30);
        }
        Settle();
    }

private:
    void Settle() {
        XSync(display_, False);
        Wait(120);
    }
    Display* display_;
    Window shown_;
};

TEST(X11CellviewBook, TheWindowFollowsClicksKeysTheWheelAndADraggedBorder) {
    Display* display = XOpenDisplay(nullptr);
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        GTEST_SKIP() << "no XTest extension";
    }
    const std::string path = ::testing::TempDir() + "/cellview_book.pack";
    std::remove(path.c_str());
    WriteFixture(path);

    CellviewProcess cellview(path);
    ASSERT_TRUE(cellview.Started());
    Window shown = 0;
    ASSERT_TRUE(WaitFor([&] { return (shown = FindBookWindow(display)) != 0; })) << "cellview shows no window";

    {
        LocalView local(path);
        ASSERT_TRUE(local.loaded);
        ASSERT_TRUE(WaitFor([&] { return Differing(display, shown, local.top) == 0; }))
            << "the window never shows the book";
    }

    // A click on cell (3, 4), Right, Down, one notch of the wheel down, and the border between
    // header columns 2 and 3 dragged 25 pixels to the right.
    const int cellX = 41 * 3 + 20, cellY = 17 * 4 + 8, border = 41 * 2 + 40 - 2;
    XInput x(display, shown);
    x.MoveTo(cellX, cellY);
    x.Button(1, true);
    x.Button(1, false);
    x.Key(XK_Right);
    x.Key(XK_Down);
    x.Button(5, true);
    x.Button(5, false);
    x.MoveTo(border, 8);
    x.Button(1, true);
    x.MoveTo(border + 25, 8);
    x.Button(1, false);
    x.MoveTo(300, 200);

    {
        LocalView local(path);
        const HWND top = local.top;
        headless_input::Click(top, cellX, cellY);
        headless_input::Press(top, VK_RIGHT);
        headless_input::Press(top, VK_DOWN);
        headless_input::Wheel(top, cellX, cellY, -1);
        headless_input::MouseMove(top, border, 8);
        headless_input::MouseDown(top, border, 8);
        headless_input::MouseMove(top, border + 25, 8);
        headless_input::MouseUp(top, border + 25, 8);
        headless_input::MouseMove(top, 300, 200);
        PumpWindowMessages();
        vCellEngine* sheet = local.grid->GetActiveSheet();
        EXPECT_EQ(sheet->xPos, 4);
        EXPECT_EQ(sheet->yPos, 6);
        EXPECT_EQ(sheet->firstCellY, 2);
        EXPECT_EQ(sheet->colWidths.Get(2), 65);
        EXPECT_TRUE(WaitFor([&] { return Differing(display, shown, top) == 0; })) << "the window shows the same";
    }

    // Asked to end, it closes its window and leaves.
    EXPECT_TRUE(cellview.Terminate());
    EXPECT_TRUE(WaitFor([&] { return FindBookWindow(display) == 0; })) << "the window stayed";
    XCloseDisplay(display);
    std::remove(path.c_str());
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Opens the popup menu with a right click where the pointer is and chooses an item (of items
// of one height).
void ChooseFromPopup(Display* display, XInput& x, int item, int items) {
    x.Button(3, true);
    x.Button(3, false);
    Window popup = 0;
    ASSERT_TRUE(WaitFor([&] { return (popup = FindPopupWindow(display)) != 0; })) << "no popup menu";
    XWindowAttributes a{};
    XGetWindowAttributes(display, popup, &a);
    Wait(200);
    XTestFakeMotionEvent(display, -1, a.x + a.width / 2, a.y + (2 * item + 1) * a.height / (2 * items), CurrentTime);
    XSync(display, False);
    Wait(120);
    x.Button(1, true);
    x.Button(1, false);
    EXPECT_TRUE(WaitFor([&] { return FindPopupWindow(display) == 0; }));
}

// The middle of the tab of that strip column, in the window's pixels.
POINT TabAt(BookWindow& view, int column) {
    vRect<int> r;
    view.tabs->GetActiveSheet()->Cell2Rect(column, 0, r);
    return POINT{(r.left + r.right) / 2, kHeight - BookWindow::kBar + (r.top + r.bottom) / 2};
}

TEST(X11CellviewBook, ATabShowsItsSheetAndThePopupMenuClearsACellAndSavesTheBook) {
    Display* display = XOpenDisplay(nullptr);
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        GTEST_SKIP() << "no XTest extension";
    }
    const std::string path = ::testing::TempDir() + "/cellview_book_edit.pack";
    std::remove(path.c_str());
    WriteFixture(path);
    const std::string original = Bytes(path);

    CellviewProcess cellview(path);
    ASSERT_TRUE(cellview.Started());
    Window shown = 0;
    ASSERT_TRUE(WaitFor([&] { return (shown = FindBookWindow(display)) != 0; })) << "cellview shows no window";

    LocalView local(path);
    ASSERT_TRUE(local.loaded);
    // Input before the window is painted can get lost: wait for the picture first.
    ASSERT_TRUE(WaitFor([&] { return Differing(display, shown, local.top) == 0; })) << "the window never shows the book";

    // The tab "Other" (strip column 3) shows that sheet, here and there.
    XInput x(display, shown);
    const POINT other = TabAt(local.view, 3);
    x.MoveTo(other.x, other.y);
    x.Button(1, true);
    x.Button(1, false);
    headless_input::MouseMove(local.top, other.x, other.y);
    headless_input::Click(local.top, other.x, other.y);
    PumpWindowMessages();
    ASSERT_EQ(local.grid->Book()->activeName, "Other");
    EXPECT_TRUE(WaitFor([&] { return Differing(display, shown, local.top) == 0; }));


    // Back on "Levels", cell (3, 4) is cleared through the grid's popup menu.
    const POINT levels = TabAt(local.view, 2);
    x.MoveTo(levels.x, levels.y);
    x.Button(1, true);
    x.Button(1, false);
    const int cellX = 41 * 3 + 20, cellY = 17 * 4 + 8;
    x.MoveTo(cellX, cellY);
    x.Button(1, true);
    x.Button(1, false);
    const auto choose = [&](int item, int items) { ChooseFromPopup(display, x, item, items); };
    choose(BookWindow::kClearItem, BookWindow::kGridMenuItems);
    headless_input::MouseMove(local.top, levels.x, levels.y);
    headless_input::Click(local.top, levels.x, levels.y);
    headless_input::MouseMove(local.top, cellX, cellY);
    headless_input::Click(local.top, cellX, cellY);
    // The right click opens the menu (cancelled at once without a display); its item here.
    headless_input::Click(local.top, cellX, cellY, PointerButton::Right);
    PumpWindowMessages();
    local.view.gridMenu->Items()->Items(BookWindow::kClearItem)->Click();
    PumpWindowMessages();
    EXPECT_EQ(local.grid->GetActiveSheet()->StoredText(3, 4), qx(""));
    // After the menu's window went, a corner pixel of the cursor row's header cell can be left
    // as the window's repaint drew it: a few pixels may differ, not a cell.
    EXPECT_TRUE(WaitFor([&] {
        const int n = Differing(display, shown, local.top);
        return n >= 0 && n <= 4;
    }));

    // Saved, the file loads back with the cleared cell and everything else as it was.
    choose(BookWindow::kSaveItem, BookWindow::kGridMenuItems);
    ASSERT_TRUE(WaitFor([&] { return Bytes(path) != original; })) << "the book was not saved";
    vBookEngine saved;
    FPACK pack(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
    ASSERT_TRUE(saved.LoadFrom(pack, true));
    ASSERT_EQ(saved.SheetCount(), 2);
    vCellEngine* sheet = saved.GetSheet("Levels");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->StoredText(3, 4), qx(""));
    EXPECT_EQ(sheet->StoredText(3, 5), qx("305"));
    EXPECT_EQ(sheet->StoredText(11, 59), qx("1159"));
    EXPECT_EQ(saved.GetSheet("Other")->StoredText(1, 1), qx("x"));

    EXPECT_TRUE(cellview.Terminate());
    XCloseDisplay(display);
    std::remove(path.c_str());
}

TEST(X11CellviewBook, ACellEditedInPlaceAndTheClipboardReachOtherPrograms) {
    Display* display = XOpenDisplay(nullptr);
    if (!display && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
    if (!display) GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) || !testing_support::XclipPresent()) {
        XCloseDisplay(display);
        GTEST_SKIP() << "no XTest extension or no xclip";
    }
    const std::string path = ::testing::TempDir() + "/cellview_book_clip.pack";
    std::remove(path.c_str());
    WriteFixture(path);
    const std::string original = Bytes(path);

    CellviewProcess cellview(path);
    ASSERT_TRUE(cellview.Started());
    Window shown = 0;
    ASSERT_TRUE(WaitFor([&] { return (shown = FindBookWindow(display)) != 0; })) << "cellview shows no window";
    {
        LocalView local(path);
        ASSERT_TRUE(local.loaded);
        ASSERT_TRUE(WaitFor([&] { return Differing(display, shown, local.top) == 0; })) << "the window never shows the book";
    }

    // A double click on cell (2, 3) edits "203" in place: emptied, "hello" typed, Enter.
    XInput x(display, shown);
    x.MoveTo(41 * 2 + 20, 17 * 3 + 8);
    x.DoubleClick();
    for (int i = 0; i < 4; ++i) x.Key(XK_BackSpace);
    for (int i = 0; i < 4; ++i) x.Key(XK_Delete);
    for (const KeySym key : {XK_h, XK_e, XK_l, XK_l, XK_o}) x.Key(key);
    x.Key(XK_Return);

    // Ctrl+Insert copies the cell for other programs: cellview takes the selection with the copy.
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Window ownerBefore = XGetSelectionOwner(display, clipboard);
    x.Chord(XK_Control_L, XK_Insert);
    ASSERT_TRUE(WaitFor([&] {
        const Window owner = XGetSelectionOwner(display, clipboard);
        return owner != None && owner != ownerBefore;
    })) << "cellview did not copy";
    EXPECT_EQ(testing_support::XclipRead([] {}, std::chrono::minutes(1)).value_or("-"), "hello\r\n");

    // A table another program copied is pasted at (5, 6) with Shift+Insert.
    ASSERT_TRUE(testing_support::XclipWrite("a\tb\r\n"));
    x.MoveTo(41 * 5 + 20, 17 * 6 + 8);
    x.Button(1, true);
    x.Button(1, false);
    x.Chord(XK_Shift_L, XK_Insert);

    // Saved and read back: both arrived, the rest is as it was.
    ChooseFromPopup(display, x, BookWindow::kSaveItem, BookWindow::kGridMenuItems);
    ASSERT_TRUE(WaitFor([&] { return Bytes(path) != original; })) << "the book was not saved";
    vBookEngine saved;
    FPACK pack(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
    ASSERT_TRUE(saved.LoadFrom(pack, true));
    vCellEngine* sheet = saved.GetSheet("Levels");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->StoredText(2, 3), qx("hello"));
    EXPECT_EQ(sheet->StoredText(5, 6), qx("a"));
    EXPECT_EQ(sheet->StoredText(6, 6), qx("b"));
    EXPECT_EQ(sheet->StoredText(2, 4), qx("204"));
    EXPECT_EQ(sheet->StoredText(7, 6), qx("706"));

    EXPECT_TRUE(cellview.Terminate());
    XCloseDisplay(display);
    std::remove(path.c_str());
}

// cellview's own output for the arguments.
std::string CellviewOutput(const std::string& arguments) {
    std::string out;
    FILE* pipe = popen((std::string(CELLVIEW_EXECUTABLE) + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[256];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

bool StartX11(Display*& display) {
    display = XOpenDisplay(nullptr);
    if (!display) return false;
    int eventBase, errorBase, major, minor;
    if (XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) return true;
    XCloseDisplay(display);
    display = nullptr;
    return false;
}

TEST(X11CellviewBook, TextTypedAfterAScrollIsSavedInTheCellShownThere) {
    Display* display = nullptr;
    if (!StartX11(display) && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "no virtual X server with XTest";
    if (!display) GTEST_SKIP() << "no X display with XTest; CTest runs this test with an X server of its own";
    const std::string path = ::testing::TempDir() + "/cellview_book_scroll.pack";
    std::remove(path.c_str());
    WriteFixture(path);
    const std::string original = Bytes(path);

    CellviewProcess cellview(path);
    ASSERT_TRUE(cellview.Started());
    Window shown = 0;
    ASSERT_TRUE(WaitFor([&] { return (shown = FindBookWindow(display)) != 0; })) << "cellview shows no window";
    LocalView local(path);
    ASSERT_TRUE(local.loaded);
    ASSERT_TRUE(WaitFor([&] { return Differing(display, shown, local.top) == 0; })) << "the window never shows the book";

    // A page down on the vertical bar, then a click on the fourth shown row of column 3 and
    // "42" typed there: the same here shows which cell that is.
    const int barX = kWidth - BookWindow::kBar / 2, barY = kHeight - BookWindow::kBar - 40;
    const int cellX = 41 * 3 + 20, cellY = 17 * 4 + 8;
    XInput x(display, shown);
    x.MoveTo(barX, barY);
    x.Button(1, true);
    x.Button(1, false);
    x.MoveTo(cellX, cellY);
    x.Button(1, true);
    x.Button(1, false);
    for (const KeySym key : {XK_4, XK_2, XK_Return}) x.Key(key);
    headless_input::Click(local.top, barX, barY);
    headless_input::Click(local.top, cellX, cellY);
    PumpWindowMessages();
    vCellEngine& sheet = *local.grid->GetActiveSheet();
    ASSERT_GT(sheet.GetTopRow(), 1) << "the bar scrolled the sheet";
    const int row = sheet.GetTopRow() + 3;
    EXPECT_EQ(sheet.yPos, row);

    // Saved and dumped: the fixture with that one cell changed.
    ChooseFromPopup(display, x, BookWindow::kSaveItem, BookWindow::kGridMenuItems);
    ASSERT_TRUE(WaitFor([&] { return Bytes(path) != original; })) << "the book was not saved";
    std::string expected;
    for (int r = 0; r < 60; ++r) {
        for (int c = 0; c < 12; ++c) {
            if (c > 0 && r > 0) expected += c == 3 && r == row ? "42" : std::to_string(c * 100 + r);
            if (c < 11) expected += "\t";
        }
        expected += "\r\n";
    }
    EXPECT_EQ(CellviewOutput("--dump " + path + " Levels"), expected);

    EXPECT_TRUE(cellview.Terminate());
    XCloseDisplay(display);
    std::remove(path.c_str());
}

TEST(X11CellviewBook, AMissingFileStartsANewBookOfOneEmptySheet) {
    Display* display = nullptr;
    if (!StartX11(display) && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "no virtual X server with XTest";
    if (!display) GTEST_SKIP() << "no X display with XTest; CTest runs this test with an X server of its own";
    // A file and a sheet named in Cyrillic, as a user of this system names them.
    const std::string name = "cellview_новая_книга.pack";
    const std::string path = ::testing::TempDir() + "/" + name;
    std::remove(path.c_str());

    CellviewProcess cellview(path);
    ASSERT_TRUE(cellview.Started());
    Window shown = 0;
    ASSERT_TRUE(WaitFor([&] { return (shown = FindBookWindow(display)) != 0; })) << "cellview shows no window";
    ASSERT_TRUE(WaitFor([&] { return ShowsDrawing(display, shown); })) << "cellview draws nothing";
    EXPECT_TRUE(WaitFor([&] { return TitleOf(display, shown) == name; })) << TitleOf(display, shown);
    // One empty sheet; a digit typed into its first cell is saved.
    XInput x(display, shown);
    x.MoveTo(10, 8);
    x.Button(1, true);
    x.Button(1, false);
    for (const KeySym key : {XK_7, XK_Return}) x.Key(key);
    ChooseFromPopup(display, x, BookWindow::kSaveItem, BookWindow::kGridMenuItems);
    ASSERT_TRUE(WaitFor([&] { return std::ifstream(path).good(); })) << "the book was not saved";
    std::string sheetName = CellviewOutput("--list " + path);
    ASSERT_FALSE(sheetName.empty());
    ASSERT_EQ(sheetName.find('\n'), sheetName.size() - 1) << "one sheet";
    sheetName.pop_back();
    EXPECT_EQ(sheetName, "Лист1") << "the new sheet's name as the terminal shows it";
    const std::string dump = CellviewOutput("--dump " + path + " '" + sheetName + "'");
    EXPECT_EQ(dump.substr(0, 2), "7\t");
    EXPECT_EQ(dump.find_first_not_of("7\t\r\n"), std::string::npos) << "every other cell is empty";

    EXPECT_TRUE(cellview.Terminate());
    XCloseDisplay(display);
    std::remove(path.c_str());
}

// The waits below allow a heavily loaded machine about a minute.
bool WaitLong(const std::function<bool()>& done) {
    for (int i = 0; i < 10; ++i)
        if (WaitFor(done)) return true;
    return false;
}

// A top-level window other than the book's and no popup: a message box, or 0.
Window FindBox(Display* display, Window book) {
    return FindMappedTopLevel(display, [book](Window w, const XWindowAttributes& a) { return w != book && !a.override_redirect; });
}

// cellview on the fixture, its window shown and painted, with what it prints in a file.
class X11CellviewSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!StartX11(display) && std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "no virtual X server with XTest";
        if (!display) GTEST_SKIP() << "no X display with XTest; CTest runs this test with an X server of its own";
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        path = ::testing::TempDir() + "/cellview_session_" + name + ".pack";
        output = ::testing::TempDir() + "/cellview_session_" + name + ".out";
        std::remove(path.c_str());
        WriteFixture(path);
    }
    // Starts the viewer once the test has written its file.
    void Start() {
        original = Bytes(path);
        cellview = std::make_unique<CellviewProcess>(path, output);
        ASSERT_TRUE(cellview->Started());
        ASSERT_TRUE(WaitLong([&] { return (shown = FindBookWindow(display)) != 0; })) << "cellview shows no window";
        local = std::make_unique<LocalView>(path);
        ASSERT_TRUE(local->loaded);
        ASSERT_TRUE(WaitLong([&] { return Differing(display, shown, local->top) == 0; }))
            << "the window never shows the book";
        x = std::make_unique<XInput>(display, shown);
    }
    void TearDown() override {
        if (cellview) {
            EXPECT_TRUE(cellview->Terminate());
        }
        cellview.reset();
        local.reset();
        if (display) XCloseDisplay(display);
        std::remove(path.c_str());
        std::remove(output.c_str());
    }
    void ClickAt(POINT p) {
        x->MoveTo(p.x, p.y);
        x->Button(1, true);
        x->Button(1, false);
    }
    void Type(const std::string& keys) {
        for (char c : keys) x->Key(static_cast<KeySym>(c));
    }
    // Saved through the grid's popup menu, with the pointer over the grid.
    void Save() {
        const auto saves = [&] {
            const std::string printed = Bytes(output);
            int n = 0;
            for (size_t at = printed.find("cellview: saved"); at != std::string::npos;
                 at = printed.find("cellview: saved", at + 1))
                ++n;
            return n;
        };
        const int before = saves();
        x->MoveTo(41 * 6 + 20, 17 * 9 + 8);
        ChooseFromPopup(display, *x, BookWindow::kSaveItem, BookWindow::kGridMenuItems);
        ASSERT_TRUE(WaitLong([&] { return saves() > before; })) << "the book was not saved: " << Bytes(output);
    }

    Display* display = nullptr;
    std::string path, output, original;
    std::unique_ptr<CellviewProcess> cellview;
    std::unique_ptr<LocalView> local;
    std::unique_ptr<XInput> x;
    Window shown = 0;
};

TEST_F(X11CellviewSession, AnEditLeftOpenWhenAnotherTabIsClickedIsSaved) {
    Start();
    // "42" typed into cell (3, 4) of Levels, no Enter; then the tab "Other".
    ClickAt(POINT{41 * 3 + 20, 17 * 4 + 8});
    Type("42");
    ClickAt(TabAt(local->view, 3));
    Save();
    const std::string dump = CellviewOutput("--dump " + path + " Levels");
    const size_t row4 = dump.find("\r\n\t104\t");
    ASSERT_NE(row4, std::string::npos) << dump;
    EXPECT_EQ(dump.substr(row4 + 2, dump.find("\r\n", row4 + 2) - row4 - 2),
              "\t104\t204\t42\t404\t504\t604\t704\t804\t904\t1004\t1104");
}

TEST_F(X11CellviewSession, KeysAfterATabClickGoToTheSheetAndADoubleClickRenamesIt) {
    Start();
    // After a click on the tab "Other", a typed text goes to its cursor cell.
    const POINT other = TabAt(local->view, 3);
    ClickAt(other);
    Type("kq");
    x->Key(XK_Return);
    Save();
    EXPECT_EQ(CellviewOutput("--list " + path), "Levels\nOther\n") << "the sheet keeps its name";
    // A double click opens the tab's name: "sales" replaces it.
    const auto rename = [&](const std::string& name) {
        x->MoveTo(other.x, other.y);
        x->DoubleClick();
        x->Key(XK_End);
        for (int i = 0; i < 8; ++i) x->Key(XK_BackSpace);
        Type(name);
        x->Key(XK_Return);
    };
    rename("sales");
    // A name the file cannot hold is refused: the reason is printed and shown in a box.
    rename("a;b");
    ASSERT_TRUE(WaitLong([&] { return Bytes(output).find("keeps its name") != std::string::npos; })) << Bytes(output);
    EXPECT_NE(Bytes(output).find("cellview: the sheet keeps its name: A sheet name \"a;b\" holds a \";\""),
              std::string::npos)
        << Bytes(output);
    Window box = 0;
    ASSERT_TRUE(WaitLong([&] { return (box = FindBox(display, shown)) != 0; })) << "no message box";
    AskToClose(display, box);
    ASSERT_TRUE(WaitLong([&] { return FindBox(display, shown) == 0; })) << "the box stays";

    Save();
    EXPECT_EQ(CellviewOutput("--list " + path), "Levels\nsales\n");
    const std::string dump = CellviewOutput("--dump " + path + " sales");
    EXPECT_NE(dump.find("kq"), std::string::npos) << dump;
}

TEST_F(X11CellviewSession, ACellHoldingALineBreakIsPastedIntoOneCell) {
    {
        vBookEngine book;
        FPACK pack(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
        ASSERT_TRUE(book.LoadFrom(pack, true));
        book.GetSheet("Levels")->SetValue(3, 4, "line one\r\nline two");
        ASSERT_TRUE(book.SaveTo(pack, true));
    }
    Start();
    // Ctrl+Insert on (3, 4), Shift+Insert on (5, 6).
    ClickAt(POINT{41 * 3 + 20, 17 * 4 + 8});
    x->Chord(XK_Control_L, XK_Insert);
    ClickAt(POINT{41 * 5 + 20, 17 * 6 + 8});
    x->Chord(XK_Shift_L, XK_Insert);
    Save();
    vBookEngine saved;
    FPACK pack(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
    ASSERT_TRUE(saved.LoadFrom(pack, true));
    vCellEngine& sheet = *saved.GetSheet("Levels");
    EXPECT_EQ(std::string(sheet.StoredText(5, 6).c_str()), "line one\r\nline two");
    EXPECT_EQ(std::string(sheet.StoredText(5, 7).c_str()), "507") << "the cell below is kept";
    EXPECT_EQ(std::string(sheet.StoredText(6, 6).c_str()), "606");
}

TEST_F(X11CellviewSession, AFileIsSavedUnderItsNameAsGivenAndTitledWithIt) {
    // A name with a letter Windows-1251 has not, alone in its folder.
    const std::string folder = path + ".d";
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string name = "bück.pk";
    std::filesystem::rename(path, folder + "/" + name);
    path = folder + "/" + name;
    Start();
    EXPECT_TRUE(WaitLong([&] { return TitleOf(display, shown) == name; })) << TitleOf(display, shown);
    ClickAt(POINT{41 * 3 + 20, 17 * 4 + 8});
    Type("42");
    x->Key(XK_Return);
    Save();
    EXPECT_NE(Bytes(output).find("cellview: saved " + path + "\n"), std::string::npos) << Bytes(output);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{name}) << "no other file appears";
    const std::string dump = CellviewOutput("--dump '" + path + "' Levels");
    EXPECT_NE(dump.find("\t104\t204\t42\t404\t"), std::string::npos) << dump;
    std::filesystem::remove_all(folder);
}

// Asked to close by the window manager: a book as loaded closes at once; an edited one asks
// first, and closing the question (as Cancel) keeps the book shown and the file as it was. The
// question names the file, here with a letter Windows-1251 has not: no typed character was lost.
TEST_F(X11CellviewSession, AskedToCloseItAsksOnlyAboutChanges) {
    Start();
    AskToClose(display, shown);
    ASSERT_TRUE(cellview->Ends()) << "the unedited book did not close";
    cellview.reset();

    const std::string folder = path + ".d";
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    std::filesystem::rename(path, folder + "/b\xC3\xBC" "ck.pk");
    path = folder + "/b\xC3\xBC" "ck.pk";
    Start();
    ClickAt(POINT{41 * 3 + 20, 17 * 4 + 8});
    Type("42");
    AskToClose(display, shown);
    // The question, in a window of its own beside the book's.
    const auto question = [&] {
        return FindMappedTopLevel(display, [](Window, const XWindowAttributes& a) {
            return !a.override_redirect && (a.width != kWidth || a.height != kHeight);
        });
    };
    Window box = 0;
    ASSERT_TRUE(WaitLong([&] { return (box = question()) != 0; })) << "no question: " << Bytes(output);
    AskToClose(display, box);
    Window next = box;
    ASSERT_TRUE(WaitLong([&] { return (next = question()) != box; })) << "the question stays";
    EXPECT_EQ(next, 0u) << "a box follows the question: " << Bytes(output);
    EXPECT_NE(FindBookWindow(display), 0u) << "the book stays shown";
    EXPECT_EQ(Bytes(path), original);
    // What the closed question led to is printed before a save from the menu is.
    Save();
    EXPECT_EQ(Bytes(output).find("character"), std::string::npos) << Bytes(output);
    EXPECT_EQ(FindBox(display, shown), 0u) << "a message box is shown";
    // A save that fails names the file in a box of its own, printed first.
    std::filesystem::remove_all(folder);
    x->MoveTo(41 * 6 + 20, 17 * 9 + 8);
    ChooseFromPopup(display, *x, BookWindow::kSaveItem, BookWindow::kGridMenuItems);
    Window refusal = 0;
    ASSERT_TRUE(WaitLong([&] { return (refusal = FindBox(display, shown)) != 0; })) << "no box: " << Bytes(output);
    EXPECT_NE(Bytes(output).find("cellview: cannot save " + path), std::string::npos) << Bytes(output);
    EXPECT_EQ(Bytes(output).find("character"), std::string::npos) << Bytes(output);
    AskToClose(display, refusal);
    ASSERT_TRUE(WaitLong([&] { return FindBox(display, shown) == 0; })) << "a box stays: " << Bytes(output);
}

// Characters of another program's text that the book's code page has not are said: how many,
// and that "?" stands in their place.
TEST_F(X11CellviewSession, APasteOfCharactersTheBookCannotHoldIsReported) {
    if (!testing_support::XclipPresent()) GTEST_SKIP() << "no xclip";
    Start();
    ASSERT_TRUE(testing_support::XclipWrite("\xC3\xBC\xC3\xB1\xC3\xAD \xD0\x96"));  // üñí Ж
    ClickAt(POINT{41 * 5 + 20, 17 * 6 + 8});
    x->Chord(XK_Shift_L, XK_Insert);
    const std::string said =
        "cellview: 3 pasted characters are not in the book's code page (Windows-1251): \"?\" stands in their place";
    ASSERT_TRUE(WaitLong([&] { return Bytes(output).find(said) != std::string::npos; })) << Bytes(output);
    Window box = 0;
    ASSERT_TRUE(WaitLong([&] { return (box = FindBox(display, shown)) != 0; })) << "no message box";
    AskToClose(display, box);
    ASSERT_TRUE(WaitLong([&] { return FindBox(display, shown) == 0; })) << "the box stays";
    Save();
    const std::string dump = CellviewOutput("--dump " + path + " Levels");  // Windows-1251
    EXPECT_NE(dump.find("\t??? \xC6\t"), std::string::npos) << dump;
}

TEST_F(X11CellviewSession, ATabsNameLeftOpenIsStoredOnItsOwnSheetBeforeASaveOrADeletion) {
    {
        vBookEngine book;
        FPACK pack(AnsiString(path.c_str()), nullptr, FPACK::kDiskMode);
        ASSERT_TRUE(book.LoadFrom(pack, true));
        book.CreateSheet("Third", false, false, false, false);
        ASSERT_TRUE(book.SaveTo(pack, true));
    }
    Start();
    const POINT other = TabAt(local->view, 3);
    const auto openOther = [&](KeySym typed) {
        x->MoveTo(other.x, other.y);
        x->DoubleClick();
        x->Key(XK_End);
        x->Key(typed);
    };
    // "z" typed after the name, the tabs' menu opened over it and closed, then a save from the
    // grid's menu: the name the tab shows is saved.
    openOther(XK_z);
    x->Button(3, true);
    x->Button(3, false);
    ASSERT_TRUE(WaitLong([&] { return FindPopupWindow(display) != 0; })) << "no popup menu";
    x->Key(XK_Escape);
    ASSERT_TRUE(WaitLong([&] { return FindPopupWindow(display) == 0; })) << "the menu stays";
    Save();
    EXPECT_EQ(CellviewOutput("--list " + path), "Levels\nOtherz\nThird\n");

    // "y" typed, then "Delete sheet" from the tabs' menu over the open name: that sheet goes,
    // and the one after it keeps its name through a click on another tab and a save.
    openOther(XK_y);
    ChooseFromPopup(display, *x, 2, 3);
    ClickAt(TabAt(local->view, 2));
    Save();
    EXPECT_EQ(CellviewOutput("--list " + path), "Levels\nThird\n");
    EXPECT_EQ(Bytes(output).find("keeps its name"), std::string::npos) << Bytes(output);
}

}  // namespace
