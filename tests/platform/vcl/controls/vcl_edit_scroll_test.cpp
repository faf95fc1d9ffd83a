/*
 * Tests a one-line edit field and a scroll bar through simulated keys, mouse messages and direct
 * calls. Each has a fixture that builds the control on a form and records its events. Most edit
 * tests compare a compact text of the content and selection, while scroll tests compare a log of
 * events in order. Several use state shared by the whole process, such as the font switch, the
 * clipboard and the caret, so they have to put back what they change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/controls/edit.h"
#include "platform/vcl/controls/scroll_bar.h"
#include "platform/win/windows/caret.h"
#include "platform/win/input/clipboard.h"
#include "platform/win/gdi/gdi_fonts.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/window_surface.h"
#include "support/lparam_point.h"

namespace {

using lparam_point::At;

// Builds a focused edit field and counts its OnChange calls. The test font is switched on before
// the controls exist and off again in the destructor, because the switch is global and would
// otherwise stay on for later tests.
struct EditFixture {
    TWinControl form{nullptr};
    TEdit* edit;
    int changes = 0;
    EditFixture() {
        UseTestFont(true);
        form.SetBounds(0, 0, 200, 40);
        edit = new TEdit(&form);
        edit->SetParent(&form);
        edit->SetBounds(0, 0, 150, 21);
        edit->OnChange = [this](TObject*) { ++changes; };
        form.Handle();
        edit->SetFocus();
    }
    ~EditFixture() { UseTestFont(false); }
    void Type(const std::string& text) {
        // The virtual key is 'A' whatever the character; the edit field works from the text sent
        // along. That is how "\b" acts as Backspace here.
        for (char c : text) headless_input::Press(form.Handle(), 'A', std::string(1, c));
    }
    void Key(int vk, bool shift = false) {
        // Shift is held down around the press, as on a keyboard, so the field sees it as a
        // modifier while it handles the key.
        if (shift) headless_input::KeyDown(form.Handle(), VK_SHIFT);
        headless_input::Press(form.Handle(), vk);
        if (shift) headless_input::KeyUp(form.Handle(), VK_SHIFT);
    }
    // Gives text|start,length: "abcd|1,2" means that b and c are selected.
    std::string State() const {
        return edit->Text().str() + "|" + std::to_string(edit->SelStart()) + "," + std::to_string(edit->SelLength());
    }
};

TEST(VclEdit, KeysEditTheLineAndEveryChangeFiresOnChange) {
    EditFixture f;
    // The steps form one session: each starts from the state left by the one before, and changes
    // is the running total. With MaxLength at 3 and "a" in the field, y and z get in and w is
    // refused, so the total goes from 7 to 9. In the last step the length 99 is cut to the four
    // characters left after position 5, and "text" becomes "line".
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* state;
        int changes;
    } steps[] = {
        {"typing", [&] { f.Type("abcd"); }, "abcd|4,0", 4},
        {"left", [&] { f.Key(VK_LEFT); }, "abcd|3,0", 4},
        {"shift+left twice selects", [&] { f.Key(VK_LEFT, true), f.Key(VK_LEFT, true); }, "abcd|1,2", 4},
        {"typing replaces the selection", [&] { f.Type("X"); }, "aXd|2,0", 5},
        {"backspace", [&] { f.Type("\b"); }, "ad|1,0", 6},
        {"delete", [&] { f.Key(VK_DELETE); }, "a|1,0", 7},
        {"delete at the end: nothing", [&] { f.Key(VK_DELETE); }, "a|1,0", 7},
        {"shift+home", [&] { f.Key(VK_HOME, true); }, "a|0,1", 7},
        {"right collapses to the end", [&] { f.Key(VK_RIGHT); }, "a|1,0", 7},
        {"MaxLength stops typing", [&] { f.edit->MaxLength = 3, f.Type("yzw"); }, "ayz|3,0", 9},
        {"but a selection may be replaced", [&] { f.Key(VK_LEFT, true), f.Type("Q"); }, "ayQ|3,0", 10},
        {"Text from code is not limited", [&] { f.edit->SetText("long text"); }, "long text|0,0", 11},
        {"the same Text again is no change", [&] { f.edit->SetText("long text"); }, "long text|0,0", 11},
        {"SelText", [&] { f.edit->SetSelStart(5), f.edit->SetSelLength(99), f.edit->SetSelText("line"); }, "long line|9,0", 12},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(f.State(), s.state) << s.what;
        EXPECT_EQ(f.changes, s.changes) << s.what;
    }
}

// Windows-1251 text on the clipboard, or "<none>".
std::string Clip() { return ClipboardText().value_or("<none>"); }

// ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the test
// that called it.
void PutOnClipboard(const std::string& text) { ASSERT_TRUE(ReplaceClipboardText(text)); }

TEST(VclEdit, ClipboardKeysCopyCutAndPasteThroughCfText) {
    ResetClipboardForTests();
    EditFixture f;
    auto chord = [&](int modifier, int vk) {
        headless_input::KeyDown(f.form.Handle(), modifier);
        headless_input::Press(f.form.Handle(), vk);
        headless_input::KeyUp(f.form.Handle(), modifier);
    };
    // Code sets the text first because that puts the selection back to 0,0; start and length have
    // to follow.
    auto select = [&](const char* text, int start, int length) {
        f.edit->SetText(text);
        f.edit->SetSelStart(start);
        f.edit->SetSelLength(length);
    };
    // The field is filled anew in each step, but the clipboard, CharCase and MaxLength carry over.
    // The "lo" cut by Shift+Delete is what the next two steps paste. In the last one the
    // upper-case rule still holds and one place is free under the limit of 4, so only X is added
    // to "abc".
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* state;
        const char* clip;
    } steps[] = {
        {"Ctrl+C", [&] { select("hello", 1, 3), chord(VK_CONTROL, 'C'); }, "hello|1,3", "ell"},
        {"Ctrl+Insert", [&] { select("hello", 0, 2), chord(VK_CONTROL, VK_INSERT); }, "hello|0,2", "he"},
        {"nothing selected copies nothing", [&] { select("hello", 2, 0), chord(VK_CONTROL, 'C'); }, "hello|2,0", "he"},
        {"Ctrl+X", [&] { select("hello", 1, 3), chord(VK_CONTROL, 'X'); }, "ho|1,0", "ell"},
        {"Shift+Delete", [&] { select("hello", 3, 2), chord(VK_SHIFT, VK_DELETE); }, "hel|3,0", "lo"},
        {"Ctrl+V", [&] { select("ab", 1, 0), chord(VK_CONTROL, 'V'); }, "alob|3,0", "lo"},
        {"Shift+Insert replaces the selection", [&] { select("abc", 0, 2), chord(VK_SHIFT, VK_INSERT); }, "loc|2,0", "lo"},
        {"a paste stops at the first line break",
         [&] { PutOnClipboard("x\xE6\r\nsecond"), select("", 0, 0), chord(VK_CONTROL, 'V'); }, "x\xE6|2,0",
         "x\xE6\r\nsecond"},
        {"and takes the case", [&] { f.edit->CharCase = ecUpperCase, select("", 0, 0), chord(VK_CONTROL, 'V'); },
         "X\xC6|2,0", "x\xE6\r\nsecond"},
        {"and MaxLength", [&] { f.edit->MaxLength = 4, select("abc", 3, 0), chord(VK_CONTROL, 'V'); }, "abcX|4,0",
         "x\xE6\r\nsecond"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(f.State(), s.state) << s.what;
        EXPECT_EQ(Clip(), s.clip) << s.what;
    }

    // A clipboard that will not open: nothing is copied, cut text stays, nothing is pasted.
    f.edit->CharCase = ecNormal;
    // Both limits from the steps above are lifted so that they cannot affect the failure checks
    // below.
    f.edit->MaxLength = 0;
    SetClipboardOpenElsewhere(true);
    // The whole text is selected, so a cut that removed it without copying, or a paste that went
    // through, would show in the state.
    select("keep", 0, 4);
    chord(VK_CONTROL, 'X');
    EXPECT_EQ(f.State(), "keep|0,4");
    chord(VK_CONTROL, 'V');
    EXPECT_EQ(f.State(), "keep|0,4");
    SetClipboardOpenElsewhere(false);
    SetGlobalAllocFails(true);
    chord(VK_CONTROL, 'X');
    EXPECT_EQ(f.State(), "keep|0,4") << "no memory: the cut keeps the text";
    ResetClipboardForTests();
    // Once the clipboard has been reset, a block still counted here would have been leaked by one
    // of the copies, cuts or pastes.
    EXPECT_EQ(LiveGlobalBlockCount(), 0);
}

TEST(VclEdit, TheCaretFollowsTheFocusAndTheMouseSelects) {
    EditFixture f;
    f.edit->SetText("abcdef");
    CaretState caret = QueryCaret();
    EXPECT_EQ(caret.window, f.edit->Handle());
    EXPECT_EQ(caret.hideLevel, 0);
    const int left = caret.rect.left;
    f.edit->SetSelStart(3);
    // The width of three characters, as the caret moved from 0 to 3. One third of it is therefore
    // the boundary before b, and two thirds the boundary before c.
    const int step = QueryCaret().rect.left - left;
    EXPECT_GT(step, 0);

    HWND h = f.edit->Handle();
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(left + step / 3, 5));
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(left + 2 * step / 3 + 1, 5));
    SendMessageA(h, WM_LBUTTONUP, 0, At(left + 2 * step / 3 + 1, 5));
    EXPECT_EQ(f.State(), "abcdef|1,1") << "pressed at b's start, released at c's";

    PumpWindowMessages();
    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(f.form.Handle(), &p));
    // Picks a pixel of row 3 in the middle of b: one character in, plus half a character (step /
    // 6). Dividing the stride by 4 turns bytes into 32-bit pixels. The field sits at 0,0 of the
    // form, so its coordinates also serve for the form's surface.
    const uint32_t highlight = p.data[3 * p.strideBytes / 4 + (left + step / 3 + step / 6)];
    const COLORREF expected = ColorToRGB(clHighlight);
    // A COLORREF keeps red in the lowest byte and the surface keeps blue there, so the channels
    // are put in the surface's order before comparing.
    EXPECT_EQ(highlight, (GetRValue(expected) << 16u) | (GetGValue(expected) << 8u) | GetBValue(expected))
        << "the selection's background";

    TWinControl* other = new TEdit(&f.form);
    other->SetParent(&f.form);
    other->SetFocus();
    EXPECT_NE(QueryCaret().window, h) << "the caret leaves with the focus";
}

// A line of megabytes (a paste) is walked once to find where a click lands, not measured again
// for every place in it.
TEST(VclEdit, AClickInALineOfMegabytesLandsOnTheNearestBoundary) {
    EditFixture f;
    f.edit->SetText(AnsiString(std::string(4 << 20, 'w')));
    const int left = QueryCaret().rect.left;
    f.edit->SetSelStart(1);
    // Here the width of a single w, as the caret moved by one place.
    const int step = QueryCaret().rect.left - left;
    ASSERT_GT(step, 1);
    f.edit->SetSelStart(0);
    HWND h = f.edit->Handle();
    // The first two points lie one pixel or so to either side of the middle of the fourth
    // character, so they must land on 3 and 4. The third lies left of the text and must give 0.
    for (const auto& [x, position] : {std::pair{left + 3 * step + step / 2 - 1, 3}, std::pair{left + 3 * step + step / 2 + 1, 4},
                                      std::pair{left - 5, 0}}) {
        SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(x, 5));
        SendMessageA(h, WM_LBUTTONUP, 0, At(x, 5));
        EXPECT_EQ(f.edit->SelStart(), position) << x;
    }
    f.Key(VK_END);
    EXPECT_EQ(f.edit->SelStart(), 4 << 20);
}

// Builds a scroll bar whose numbers are easy to follow by hand and logs OnScroll and OnChange in
// one list, so that their order can be checked too.
struct ScrollFixture {
    TWinControl form{nullptr};
    TScrollBar* bar;
    std::vector<std::string> log;
    ScrollFixture() {
        form.SetBounds(0, 0, 200, 40);
        bar = new TScrollBar(&form);
        bar->SetParent(&form);
        bar->SetBounds(0, 0, 134, 17);  // arrows of 17, a track of 100
        bar->SetParams(0, 0, 19);
        // Page 10 in a range of 20 values makes the thumb half the track. The other 50 pixels are
        // shared by ten moves, 5 pixels each, and the last position is 19 - 10 + 1 = 10.
        bar->SetPageSize(10);             // ten positions, a thumb of 50
        bar->LargeChange = 4;
        bar->OnScroll = [this](TObject*, TScrollCode code, int& pos) {
            // Indexed by the scroll code, so the names must stand in the order of the TScrollCode
            // values.
            static const char* names[] = {"LineUp", "LineDown", "PageUp", "PageDown", "Position",
                                          "Track", "Top", "Bottom", "EndScroll"};
            log.push_back(std::string(names[code]) + " " + std::to_string(pos));
        };
        bar->OnChange = [this](TObject*) { log.push_back("change " + std::to_string(bar->Position())); };
    }
    void Click(int x) {
        SendMessageA(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, 8));
        SendMessageA(bar->Handle(), WM_LBUTTONUP, 0, At(x, 8));
    }
};

TEST(VclScrollBar, PositionIsClampedToTheLastPageAndChangesFireOnChange) {
    ScrollFixture f;
    EXPECT_EQ(f.bar->MaxPosition(), 10);
    // 50 is cut to 10 and fires; the second 10 changes nothing and stays silent; -3 becomes 0 and
    // fires. No OnScroll entry appears, as code is moving the bar.
    f.bar->SetPosition(50);
    f.bar->SetPosition(10);
    f.bar->SetPosition(-3);
    EXPECT_EQ(f.log, (std::vector<std::string>{"change 10", "change 0"}));
    f.bar->SetPageSize(0);
    f.bar->SetMax(-5);
    EXPECT_EQ(f.bar->Max(), 0) << "Max below Min counts as Min";
    EXPECT_EQ(f.bar->MaxPosition(), 0);
}

TEST(VclScrollBar, ArrowsTrackAndThumbScrollThroughOnScroll) {
    ScrollFixture f;
    int start = 0, end = 0;
    f.bar->ThumbSpan(start, end);
    EXPECT_EQ(start, 17);
    EXPECT_EQ(end, 67);

    f.Click(130);  // right arrow
    // At position 1 the thumb covers 22 to 72, so x = 100 is behind it and moves by LargeChange,
    // from 1 to 5.
    f.Click(100);  // the track after the thumb
    f.Click(3);    // left arrow
    EXPECT_EQ(f.log, (std::vector<std::string>{"LineDown 1", "change 1", "EndScroll 1", "PageDown 5", "change 5",
                                               "EndScroll 5", "LineUp 4", "change 4", "EndScroll 4"}));

    f.log.clear();
    f.bar->SetPosition(0);
    // Cleared again because the SetPosition just before logs a change of its own.
    f.log.clear();
    HWND h = f.bar->Handle();
    // The thumb is gripped 3 pixels from its start at 17. Moving on by 25 pixels, at 5 for each
    // position, gives 5, and x = 200 is held at the end. The release reports the final position
    // without another change.
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(20, 8));
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(45, 8));   // the thumb half-way: 5
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(200, 8));  // past the end: 10
    SendMessageA(h, WM_LBUTTONUP, 0, At(200, 8));
    EXPECT_EQ(f.log, (std::vector<std::string>{"Track 5", "change 5", "Track 10", "change 10", "Position 10",
                                               "EndScroll 10"}));

    // The position is passed by reference, so the handler can overrule it: Home asks for 0 and the
    // bar, standing at 10, goes to 2.
    f.bar->OnScroll = [](TObject*, TScrollCode, int& pos) { pos = 2; };
    f.log.clear();
    f.bar->SetFocus();
    headless_input::Press(f.form.Handle(), VK_HOME);
    EXPECT_EQ(f.bar->Position(), 2) << "OnScroll decides the position";
}

}  // namespace
