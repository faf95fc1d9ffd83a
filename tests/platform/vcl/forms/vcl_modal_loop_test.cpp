// A modal window's loop keeps the user away from every other window of the thread while it
// runs, as Win32 disables a dialog's owner, and gives them back afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/vcl/controls/panel.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/display_backend.h"

namespace {

// A shown form with a panel that counts its presses and a form-wide key count.
struct Owner {
    TForm form{nullptr};
    TPanel* panel;
    int presses = 0, keys = 0;
    Owner() {
        form.SetBounds(0, 0, 100, 60);
        form.KeyPreview = true;
        form.OnKeyDown = [this](TObject*, WORD&, TShiftState) { ++keys; };
        panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(10, 10, 40, 40);
        panel->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
        form.Show();
    }
    void Use() {
        headless_input::Click(form.Handle(), 20, 20);
        headless_input::Press(form.Handle(), VK_DELETE);
    }
};

class VclModalLoop : public ::testing::Test {
protected:
    void TearDown() override {
        SetModalLoopStep(nullptr);
        ResetInputDelivery();
        ReleaseAllKeys();
        HeadlessBackend::Instance().Reset();
    }
};

TEST_F(VclModalLoop, TheOtherShownWindowsOfTheThreadTakeNoInputWhileItRuns) {
    Owner owner;
    TForm hidden(nullptr);
    hidden.Handle();
    TForm disabledBefore(nullptr);
    disabledBefore.Show();
    EnableWindow(disabledBefore.Handle(), FALSE);
    TForm dialog(nullptr);
    dialog.Show();
    TForm box(nullptr);

    int rounds = 0;
    bool nestedDone = false;
    std::vector<std::string> seen;
    SetModalLoopStep([&] {
        ++rounds;
        owner.Use();
        seen.push_back(std::string(IsWindowEnabled(owner.form.Handle()) ? "owner" : "-") +
                       (IsWindowEnabled(dialog.Handle()) ? " dialog" : " -"));
        if (rounds == 2) {
            // A message box over the dialog: the dialog waits too, then takes input again.
            box.Show();
            nestedDone = RunModalWindowLoop(box.Handle(), [&] { return rounds >= 3; });
            box.Hide();
        }
        return true;
    });
    EXPECT_TRUE(RunModalWindowLoop(dialog.Handle(), [&] { return rounds >= 4; }));
    EXPECT_TRUE(nestedDone);
    EXPECT_EQ(seen, (std::vector<std::string>{"- dialog", "- dialog", "- -", "- dialog"}));
    EXPECT_EQ(owner.presses, 0);
    EXPECT_EQ(owner.keys, 0);
    EXPECT_TRUE(IsWindowEnabled(owner.form.Handle()));
    EXPECT_TRUE(IsWindowEnabled(hidden.Handle()));
    EXPECT_FALSE(IsWindowEnabled(disabledBefore.Handle())) << "a window disabled before stays so";
    owner.Use();
    EXPECT_EQ(owner.presses, 1);
    EXPECT_EQ(owner.keys, 1);

    // Without a step the loop ends at once, as cancelled, and leaves nothing disabled.
    SetModalLoopStep(nullptr);
    EXPECT_FALSE(RunModalWindowLoop(dialog.Handle(), [] { return false; }));
    EXPECT_TRUE(IsWindowEnabled(owner.form.Handle()));
}

// Another thread asks this thread's loops to end: the one under way ends at its next round, as
// cancelled, and so does each one started meanwhile; a loop of another thread runs on; once
// the request goes, loops run again.
TEST_F(VclModalLoop, AnotherThreadEndsTheLoopsOfOneThread) {
    TForm dialog(nullptr);
    dialog.Show();
    const std::thread::id self = std::this_thread::get_id();
    std::atomic<int> rounds{0};
    SetModalLoopStep([&] {
        ++rounds;
        return true;
    });
    std::atomic<bool> asked{false}, otherRuns{false}, release{false};
    std::thread asker([&] {
        while (rounds < 3) std::this_thread::yield();
        const TModalLoopsEnd end(self);
        otherRuns = RunModalLoopStep();  // the loops of this thread are not asked to end
        asked = true;
        while (!release) std::this_thread::yield();
    });
    EXPECT_FALSE(RunModalWindowLoop(dialog.Handle(), [] { return false; })) << "the loop ends cancelled";
    while (!asked) std::this_thread::yield();
    const int ended = rounds;
    EXPECT_FALSE(RunModalWindowLoop(dialog.Handle(), [] { return false; }));
    EXPECT_FALSE(RunModalLoopStep());
    EXPECT_EQ(rounds, ended) << "a loop started meanwhile runs no round";
    release = true;
    asker.join();
    EXPECT_TRUE(otherRuns);
    int more = 0;
    EXPECT_TRUE(RunModalWindowLoop(dialog.Handle(), [&] { return ++more > 2; })) << "loops run again";
}

}  // namespace
