// A modal window's loop keeps the user away from every other window of the thread while it
// runs, as Win32 disables a dialog's owner, and gives them back afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/utility_window.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/display_backend.h"
#include "platform/win/windows/work_marks.h"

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
        SetModalRoundHook(nullptr);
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

// Whose a loop is, by the work that starts it: the form whose control's input or message runs,
// or whose host call it is; the owner of a dialog whose loop runs, for work in the dialog; the
// form whose work posted a message to a hidden window; nobody, without a shown window's work.
TEST_F(VclModalLoop, ALoopBelongsToTheFormWhoseWorkStartedIt) {
    Owner a;
    TForm dialog(nullptr);
    dialog.Show();
    auto* field = new TPanel(&dialog);
    field->SetParent(&dialog);
    field->SetBounds(0, 0, 20, 20);
    const HWND formA = a.form.Handle();
    SetModalLoopStep([] { return true; });

    HWND owner = reinterpret_cast<HWND>(1);
    std::function<void()> startLoop = [&] {
        const TModalLoop loop;
        owner = ModalLoopOwner();
    };
    const HWND hidden = AllocateHWnd([&](TMessage& m) {
        if (m.Msg == WM_USER) startLoop();
    });
    const struct {
        const char* how;
        std::function<void()> start;
        HWND owner;
    } rows[] = {
        {"a control's input", [&] { const WorkMark mark(a.panel->Handle()); startLoop(); }, formA},
        {"a host call for the form", [&] { const WorkMark mark(formA); startLoop(); }, formA},
        {"the form's dialog",
         [&] {
             const WorkMark mark(formA);
             RunModalWindowLoop(dialog.Handle(), [&] {
                 const WorkMark inDialog(field->Handle());
                 startLoop();
                 return true;
             });
         },
         formA},
        {"a message the form's work posted to a hidden window",
         [&] {
             {
                 const WorkMark mark(a.panel->Handle());
                 PostMessageA(hidden, WM_USER, 0, 0);
             }
             PumpWindowMessages();
         },
         formA},
        {"a message another thread posted to a hidden window",
         [&] {
             std::thread([&] { PostMessageA(hidden, WM_USER, 0, 0); }).join();
             const WorkMark mark(formA);   // the pump of another form's call
             PumpWindowMessages();
         },
         formA},
        {"a hidden window's own message, no call under way",
         [&] {
             PostMessageA(hidden, WM_USER, 0, 0);
             PumpWindowMessages();
         },
         nullptr},
        {"no window's work", [&] { startLoop(); }, nullptr},
    };
    for (const auto& row : rows) {
        owner = reinterpret_cast<HWND>(1);
        row.start();
        EXPECT_EQ(owner, row.owner) << row.how;
    }
    DeallocateHWnd(hidden);
}

// Two forms' loops nested on one thread: an end asked for one form ends its own loop and lets
// the other's run on to its answer, whichever is inside; an outer loop that is asked to end
// ends once the inner one is answered. Loops of nobody's end under either form's end.
TEST_F(VclModalLoop, AnEndForOneFormEndsOnlyItsLoopsHoweverTheyNest) {
    Owner forms[2];
    TForm dialogA(nullptr), dialogB(nullptr);
    TForm* dialogs[] = {&dialogA, &dialogB};
    for (TForm* dialog : dialogs) dialog->Show();
    const std::thread::id self = std::this_thread::get_id();
    SetModalLoopStep([] { return true; });
    constexpr int kAnswerRounds = 3;   // rounds the user takes to answer, after the end was asked

    for (const int outer : {0, 1})
        for (const int ended : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "outer " << outer << ", ended " << ended);
            const int inner = 1 - outer;
            std::optional<TModalLoopsEnd> end;
            int innerRounds = 0, outerRounds = 0;
            std::optional<bool> innerAnswered;
            bool outerAnswered;
            {
                const WorkMark outerWork(forms[outer].form.Handle());
                outerAnswered = RunModalWindowLoop(dialogs[outer]->Handle(), [&] {
                    if (!innerAnswered) {
                        const WorkMark innerWork(forms[inner].panel->Handle());
                        innerAnswered = RunModalWindowLoop(dialogs[inner]->Handle(), [&] {
                            if (!end) end.emplace(self, forms[ended].form.Handle());
                            return ++innerRounds > kAnswerRounds;
                        });
                    }
                    return ++outerRounds > kAnswerRounds;
                });
            }
            ASSERT_TRUE(innerAnswered.has_value());
            if (ended == inner) {
                EXPECT_FALSE(*innerAnswered) << "the ended form's loop is cancelled";
                EXPECT_EQ(innerRounds, 1);
                EXPECT_TRUE(outerAnswered) << "the other form's loop keeps its answer";
            } else {
                EXPECT_TRUE(*innerAnswered) << "the other form's loop keeps its answer";
                EXPECT_FALSE(outerAnswered) << "the ended form's loop ends after the inner one";
                EXPECT_EQ(outerRounds, 1);
            }
            {
                const WorkMark endedWork(forms[ended].panel->Handle());
                EXPECT_FALSE(RunModalLoopStep()) << "a loop the ended form starts meanwhile";
                EXPECT_TRUE(ModalLoopsEnd());
            }
            {
                const WorkMark otherWork(forms[1 - ended].panel->Handle());
                EXPECT_TRUE(RunModalLoopStep()) << "a loop the other form starts meanwhile";
                EXPECT_FALSE(ModalLoopsEnd());
            }
            EXPECT_FALSE(RunModalLoopStep()) << "a loop of nobody's";
            end.reset();
            EXPECT_TRUE(RunModalLoopStep()) << "once the request goes";
        }
}

// The thread's round hook runs before each round of its loops, but not within itself (a loop it
// starts runs its rounds without it), not before a round that ends the loop, and not on another
// thread.
TEST_F(VclModalLoop, EachRoundOfTheThreadsLoopsFirstRunsItsRoundHook) {
    TForm dialog(nullptr);
    dialog.Show();
    std::vector<std::string> seen;
    SetModalLoopStep([&] {
        seen.push_back("round");
        return true;
    });
    EXPECT_EQ(SetModalRoundHook([&] {
                  seen.push_back("hook");
                  RunModalLoopStep();
              }),
              nullptr);
    int rounds = 0;
    EXPECT_TRUE(RunModalWindowLoop(dialog.Handle(), [&] { return ++rounds > 2; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"hook", "round", "round", "hook", "round", "round"}));

    seen.clear();
    std::thread([] { RunModalLoopStep(); }).join();
    EXPECT_EQ(seen, (std::vector<std::string>{"round"})) << "another thread runs no hook of this one's";
    seen.clear();
    {
        const TModalLoopsEnd end(std::this_thread::get_id());
        EXPECT_FALSE(RunModalLoopStep());
    }
    EXPECT_TRUE(seen.empty()) << "a loop asked to end runs neither";
}

// Whose work may be under way on the thread: the forms its work marks and its loops belong to,
// and anybody's under a loop of nobody's.
TEST_F(VclModalLoop, WorkUnderWayForAFormIsFoundInTheMarksAndTheLoops) {
    Owner a, b;
    const HWND formA = a.form.Handle(), formB = b.form.Handle();
    SetModalLoopStep([] { return true; });
    EXPECT_FALSE(WorkUnderWayFor(formA));
    {
        const WorkMark work(a.panel->Handle());
        EXPECT_TRUE(WorkUnderWayFor(formA));
        EXPECT_FALSE(WorkUnderWayFor(formB));
        const WorkMark nested(b.panel->Handle());
        const TModalLoop loop;   // b's
        EXPECT_TRUE(WorkUnderWayFor(formA)) << "beneath b's loop";
    }
    {
        const WorkMark work(b.panel->Handle());
        const TModalLoop loop;
        EXPECT_FALSE(WorkUnderWayFor(formA));
    }
    const TModalLoop nobodys;
    EXPECT_TRUE(WorkUnderWayFor(formA)) << "a loop of nobody's may be anyone's";
}

}  // namespace
