/*
 * Tests pop-up menus in two ways: a PopupMenuScript chooses items by Tag in place of a user, or a
 * modal loop step sends mouse messages to the menu's windows while Popup is running. Either way
 * Popup returns before the chosen item's OnClick runs, and the next PumpWindowMessages runs it.
 * The handlers write to a log that belongs to the test, so the log is declared before the menu and
 * outlives it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/win/windows/window_surface.h"

namespace {

// A small menu of two columns and one submenu, shared by the tests. The separator and More have
// Tag 0, so scripts choose among 1, 2 and 3.
struct Menu {
    explicit Menu(std::vector<std::string>& log) : popup(nullptr) {
        // The popup owns each item, whatever its parent in the tree. The handler keeps the caption
        // as a bare pointer, so captions must be string literals or otherwise outlive the item.
        auto add = [&](TMenuItem* parent, const char* caption, int tag) {
            auto* item = new TMenuItem(&popup);
            item->Caption = caption;
            item->Tag = tag;
            item->OnClick = [&log, caption](TObject*) { log.push_back(std::string("click ") + caption); };
            parent->Add(item);
            return item;
        };
        open = add(popup.Items(), "&Open", 1);
        add(popup.Items(), "-", 0);
        save = add(popup.Items(), "Save", 2);
        more = add(popup.Items(), "More", 0);
        more->Break = mbBreak;
        deep = add(more, "Deep && wide", 3);
        popup.OnPopup = [&log](TObject*) { log.push_back("popup"); };
    }
    TPopupMenu popup;
    TMenuItem *open, *save, *more, *deep;
};

// Aims at the middle of an item. The point may lie outside the window, so each coordinate is cut
// to 16 bits: -50 travels as 0xFFCE and is read back as -50.
LPARAM ClientPoint(HWND window, const RECT& screenRect) {
    POINT p{(screenRect.left + screenRect.right) / 2, (screenRect.top + screenRect.bottom) / 2};
    ScreenToClient(window, &p);
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

TEST(VclMenus, AScriptChoosesByTagAndTheClickRunsAtTheNextPump) {
    std::vector<std::string> log;
    Menu m(log);
    PopupMenuScript script;
    // Choices are used up in order, one for each Popup: 3 finds the submenu's item, 2 meets the
    // disabled Save, and the third call finds none left. That logs three popups and one click,
    // four entries in all.
    script.PushChoice(3);
    script.PushChoice(2);
    m.save->Enabled = false;
    m.popup.Popup(40, 50);
    EXPECT_EQ(log, std::vector<std::string>{"popup"}) << "the choice is not run inside Popup";
    EXPECT_TRUE(OpenMenuWindows().empty());
    PumpWindowMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"popup", "click Deep && wide"})) << "items of submenus can be chosen";
    m.popup.Popup(0, 0);  // a disabled item cannot be chosen
    m.popup.Popup(0, 0);  // an empty script cancels
    PumpWindowMessages();
    EXPECT_EQ(log.size(), 4u);
    ASSERT_EQ(script.ShownMenus().size(), 3u);
    EXPECT_EQ(script.ShownMenus()[0].at.X, 40);
    EXPECT_EQ(script.ShownMenus()[0].menu, &m.popup);
}

// A host session opens and closes the editor again and again: each time its menus' items are
// made anew. Their commands still fit the 16 bits a command message carries and still run.
TEST(VclMenus, ItemsMadeAgainAndAgainKeepCommandsThatRun) {
    // 70000 is more than the 65535 nonzero values that fit in 16 bits, so a counter that never
    // reused the numbers of freed items would be past the limit by now.
    for (int i = 0; i < 70000; ++i) delete new TMenuItem(nullptr);
    std::vector<std::string> log;
    Menu m(log);
    for (TMenuItem* item : {m.open, m.save, m.deep}) {
        EXPECT_GT(item->Command(), 0u);
        EXPECT_LE(item->Command(), 0xFFFFu);
    }
    PopupMenuScript script;
    script.PushChoice(2);
    m.popup.Popup(0, 0);
    PumpWindowMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"popup", "click Save"}));
}

TEST(VclMenus, ColumnsSubmenusAndClicksThroughTheMenusWindows) {
    std::vector<std::string> log;
    Menu m(log);
    int steps = 0;
    // The step runs inside Popup, once for each round of its loop, and is the only place where the
    // menu's windows exist to be examined. It captures locals by reference, so the previous step
    // is put back after Popup returns.
    TModalLoopStep previous = SetModalLoopStep([&] {
        ++steps;
        std::vector<HWND> windows = OpenMenuWindows();
        EXPECT_EQ(windows.size(), 1u);
        HWND root = windows.front();
        EXPECT_EQ(GetCapture(), root) << "the menu holds the mouse while open";
        EXPECT_TRUE(GetWindowLongPtrA(root, GWL_STYLE) & WS_POPUP);
        RECT open, save, more;
        EXPECT_TRUE(MenuItemScreenRect(m.open, &open));
        EXPECT_TRUE(MenuItemScreenRect(m.save, &save));
        EXPECT_TRUE(MenuItemScreenRect(m.more, &more));
        EXPECT_EQ(open.left, save.left);
        EXPECT_GT(save.top, open.bottom) << "the separator lies between them";
        EXPECT_EQ(more.left, open.right) << "Break starts a new column";
        EXPECT_EQ(more.top, open.top);

        // Pointing at an item lights it; pointing at a submenu opens it beside its item.
        SendMessageA(root, WM_MOUSEMOVE, 0, ClientPoint(root, open));
        // Paints now, since the surface read next would otherwise still show the item unlit.
        UpdateWindow(root);
        WindowPixels p{};
        EXPECT_TRUE(GetWindowSurfacePixels(root, &p));
        // A spot close to the item's top right corner keeps clear of the caption, so the pixel is
        // plain highlight colour.
        POINT corner{open.right - 2, open.top + 1};
        ScreenToClient(root, &corner);
        COLORREF lit = GetSysColor(COLOR_HIGHLIGHT);
        // A COLORREF holds blue in its high byte and red in its low one, the reverse of the
        // surface's pixels, so the two swap: 0xD77800 becomes 0x0078D7.
        uint32_t expected = ((lit & 0xFF) << 16) | (lit & 0xFF00) | ((lit >> 16) & 0xFF);
        EXPECT_EQ(p.data[corner.y * p.strideBytes / 4 + corner.x], expected);
        SendMessageA(root, WM_MOUSEMOVE, 0, ClientPoint(root, more));
        EXPECT_EQ(OpenMenuWindows().size(), 2u);
        RECT deep;
        EXPECT_TRUE(MenuItemScreenRect(m.deep, &deep));
        EXPECT_GE(deep.left, more.right - 3);
        // The root window holds the mouse capture, so presses over the submenu's window also
        // arrive at the root, in the root's client coordinates.
        SendMessageA(root, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(root, deep));
        SendMessageA(root, WM_LBUTTONUP, 0, ClientPoint(root, deep));
        return true;
    });
    m.popup.Popup(100, 100);
    SetModalLoopStep(previous);
    EXPECT_EQ(steps, 1) << "the loop ends once an item is chosen";
    EXPECT_TRUE(OpenMenuWindows().empty());
    EXPECT_EQ(GetCapture(), nullptr);
    PumpWindowMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"popup", "click Deep && wide"}));

    // A click outside every level cancels.
    log.clear();
    previous = SetModalLoopStep([&] {
        HWND root = OpenMenuWindows().front();
        // With the capture held, a press 50 pixels left of the root still reaches it, and the menu
        // closes without choosing.
        SendMessageA(root, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-50), 5));
        return true;
    });
    m.popup.Popup(100, 100);
    SetModalLoopStep(previous);
    PumpWindowMessages();
    EXPECT_EQ(log, std::vector<std::string>{"popup"});
}

TEST(VclMenus, TheRightButtonOpensAControlsPopupMenuUnlessItsHandlerTookIt) {
    std::vector<std::string> log;
    Menu m(log);
    TForm form(nullptr);
    form.SetBounds(200, 100, 50, 50);
    form.Show();
    form.PopupMenu = &m.popup;
    bool handled = false;
    // The handler reads handled by reference, so one closure serves both the refused and the
    // accepted request.
    form.OnContextPopup = [&](TObject*, TPoint at, bool& h) {
        log.push_back("context " + std::to_string(at.X) + "," + std::to_string(at.Y));
        h = handled;
    };
    PopupMenuScript script;
    // The release asks for the menu, as the later cases that send it alone show. The client point
    // (5, 6) on a form at (200, 100) becomes (205, 106) on the screen.
    SendMessageA(form.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6));
    SendMessageA(form.Handle(), WM_RBUTTONUP, 0, MAKELPARAM(5, 6));
    ASSERT_EQ(script.ShownMenus().size(), 1u);
    EXPECT_EQ(script.ShownMenus()[0].at.X, 205) << "the menu opens at the pointer, in screen coordinates";
    EXPECT_EQ(script.ShownMenus()[0].at.Y, 106);
    EXPECT_EQ(m.popup.PopupComponent, &form);
    handled = true;
    SendMessageA(form.Handle(), WM_RBUTTONUP, 0, MAKELPARAM(5, 6));
    EXPECT_EQ(script.ShownMenus().size(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"context 5,6", "popup", "context 5,6"}));

    // A control without a menu of its own passes the request to its parent.
    handled = false;
    auto* child = new TWinControl(&form);
    child->SetBounds(10, 10, 20, 20);
    child->SetParent(&form);
    // The child's own offset counts too: 200 + 10 + 1 = 211 and 100 + 10 + 2 = 112.
    SendMessageA(child->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(1, 2));
    ASSERT_EQ(script.ShownMenus().size(), 2u);
    EXPECT_EQ(script.ShownMenus()[1].at.X, 211);
    EXPECT_EQ(script.ShownMenus()[1].at.Y, 112);
}

TEST(VclMenus, ItemsKeepTheirTreeWhenFreedInAnyOrder) {
    std::vector<std::string> log;
    auto* m = new Menu(log);
    EXPECT_EQ(m->more->Count(), 1);
    // The popup owns this item as well, so the deletion has to take it out of both its parent's
    // list and its owner's, or deleting the menu at the end would free it twice.
    delete m->deep;
    EXPECT_EQ(m->more->Count(), 0);
    EXPECT_THROW(m->more->Add(m->open), Exception) << "an item has one parent";
    // The root held Open, the separator, Save and More; without the first, three remain and Save
    // moves from index 2 to 1.
    m->popup.Items()->Delete(0);
    EXPECT_EQ(m->popup.Items()->Count(), 3);
    EXPECT_EQ(m->popup.Items()->IndexOf(m->save), 1);
    delete m;
}

}  // namespace
