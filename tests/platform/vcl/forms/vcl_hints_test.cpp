// A control's hint appears in a hint window below the pointer once the pointer has rested on
// the control, and goes on leave, a click, a key or after its own pause.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/vcl/controls/buttons.h"
#include "platform/vcl/controls/hint_window.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/forms/forms.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/window_surface.h"

namespace {

// A form at (100, 100) with a disabled button that has a hint at (10, 10), a panel whose hint
// is not shown at (60, 10), and inside a panel that shows hints a label-less child at (10, 60)
// that has a hint of its own but no ShowHint.
class VclHints : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is frozen before anything can start a hint's pause, so only Wait moves time.
        HeadlessBackend::Instance().FreezeClock();
        form.SetBounds(100, 100, 200, 120);
        save = new TSpeedButton(&form);
        save->SetParent(&form);
        save->SetBounds(10, 10, 30, 30);
        save->Hint = "Save changes to library";
        save->ShowHint = true;
        save->SetEnabled(false);
        quiet = new TPanel(&form);
        quiet->SetParent(&form);
        quiet->SetBounds(60, 10, 30, 30);
        quiet->Hint = "never shown";
        auto* holder = new TPanel(&form);
        holder->SetParent(&form);
        holder->SetBounds(0, 50, 100, 60);
        // inner never sets ShowHint itself, so its hint can appear only through this panel's
        // setting; quiet has no such parent and stays silent.
        holder->ShowHint = true;
        inner = new TPanel(&form);
        inner->SetParent(holder);
        inner->SetBounds(10, 10, 30, 30);
        inner->Hint = "inherited";
        form.Show();
        PumpWindowMessages();
    }
    void TearDown() override {
        // Application outlives the fixture, so a hint still pending or shown for one of this
        // form's controls must go before the form is destroyed.
        Application->CancelHint();
        ResetInputDelivery();
        ReleaseAllKeys();
        HeadlessBackend::Instance().Reset();
    }
    // The clock jumps in one step and timers that fell due fire in the single pump after it.
    void Wait(DWORD milliseconds) {
        HeadlessBackend::Instance().Advance(milliseconds);
        PumpWindowMessages();
    }
    // Gives an empty string both when there is no hint window and when it is hidden; a test that
    // must tell these apart asks ShownHint itself.
    std::string Shown() const {
        const THintWindow* window = Application->ShownHint();
        return window && window->Visible() ? window->Caption().c_str() : "";
    }
    HWND Form() { return form.Handle(); }

    // The form owns the controls made in SetUp, so the pointers below are only borrowed and must
    // not be deleted.
    TForm form{nullptr};
    TSpeedButton* save = nullptr;
    TPanel* quiet = nullptr;
    TPanel* inner = nullptr;
};

TEST_F(VclHints, AHintAppearsBelowThePointerAfterARestAndGoesOnLeave) {
    headless_input::MouseMove(Form(), 20, 20);
    Wait(300);
    headless_input::MouseMove(Form(), 22, 21);   // still on the button
    // The pause runs from the first move onto the button: 300 + 199 = 499 ms shows nothing and one
    // more shows the hint. The second move does not restart it, but it does set the place: 100 +
    // 22 = 122 across and 100 + 21 + 20 = 141 down.
    Wait(199);
    EXPECT_EQ(Shown(), "") << "not before the pause";
    Wait(1);
    ASSERT_EQ(Shown(), "Save changes to library") << "a disabled button shows its hint too";
    THintWindow* window = Application->ShownHint();
    EXPECT_EQ(window->Left(), 122) << "at the pointer";
    EXPECT_EQ(window->Top(), 121 + 20) << "below it";
    // Drawn: the tooltip background inside a black frame, with text in it.
    PumpWindowMessages();
    WindowPixels pixels{};
    ASSERT_TRUE(GetWindowSurfacePixels(window->Handle(), &pixels));
    // The stride is in bytes and a pixel takes four, hence the division; the mask drops the top
    // byte so that only colour is compared.
    const auto at = [&](int x, int y) { return pixels.data[y * pixels.strideBytes / 4 + x] & 0xFFFFFFu; };
    EXPECT_EQ(at(0, 0), 0u);
    const uint32_t background = at(1, 1);
    EXPECT_NE(background, 0u);
    // Counting the inner pixels that differ from the background proves that text was drawn without
    // tying the test to a font's exact shapes.
    int text = 0;
    for (int y = 1; y < pixels.height - 1; ++y)
        for (int x = 1; x < pixels.width - 1; ++x) text += at(x, y) != background;
    EXPECT_GT(text, 20);

    headless_input::MouseLeave(Form());
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Application->ShownHint(), nullptr);
}

TEST_F(VclHints, APressAKeyOrAnotherControlEndsTheHintAndItsOwnPauseHidesIt) {
    // The last entry moves to x = 150, right of the button (10 to 40) and the quiet panel (60 to
    // 90), so the pointer is over the bare form.
    const std::function<void()> ends[] = {
        [&] { headless_input::Click(Form(), 20, 20); },
        [&] { headless_input::Press(Form(), VK_RETURN); },
        [&] { headless_input::MouseMove(Form(), 150, 20); },
    };
    for (const auto& end : ends) {
        // Leaving the button first makes the next move a fresh entry; a pointer that stays on a
        // control gets no second hint.
        headless_input::MouseMove(Form(), 5, 5);
        headless_input::MouseMove(Form(), 20, 20);
        Wait(500);
        ASSERT_EQ(Shown(), "Save changes to library");
        end();
        EXPECT_EQ(Shown(), "");
        Wait(1000);
        EXPECT_EQ(Shown(), "") << "nothing comes back by itself";
    }
    headless_input::MouseMove(Form(), 5, 5);
    headless_input::MouseMove(Form(), 20, 20);
    Wait(500);
    // 2499 + 1 ms puts the hint's own pause at 2500 ms from its appearance.
    Wait(2499);
    EXPECT_EQ(Shown(), "Save changes to library");
    Wait(1);
    EXPECT_EQ(Shown(), "") << "hidden after its pause";
    headless_input::MouseMove(Form(), 21, 20);
    Wait(3000);
    EXPECT_EQ(Shown(), "") << "not again while the pointer stays on the control";
}

TEST_F(VclHints, OnlyControlsThatShowHintsOrTakeThatFromTheirParentShowOne) {
    // The points hit the quiet panel, the inner panel, which covers 10 to 40 by 60 to 90 of the
    // form, and the bare form.
    const struct {
        int x, y;
        const char* hint;
    } cases[] = {{70, 20, ""}, {20, 70, "inherited"}, {150, 100, ""}};
    for (const auto& c : cases) {
        headless_input::MouseMove(Form(), 5, 5);
        headless_input::MouseMove(Form(), c.x, c.y);
        Wait(600);
        EXPECT_EQ(Shown(), c.hint) << c.x << "," << c.y;
    }
    Application->ShowHint = false;
    headless_input::MouseMove(Form(), 5, 5);
    headless_input::MouseMove(Form(), 20, 20);
    Wait(600);
    // The setting is shared with the other tests, so it is restored at once; turning it back on
    // does not bring up the skipped hint.
    Application->ShowHint = true;
    EXPECT_EQ(Shown(), "") << "the application shows none";
}

}  // namespace
