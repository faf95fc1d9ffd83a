// The host's threads while an editor's question waits for the user. Two instances, A and B, have
// their editors open on this thread (the test's user-interface thread), each showing its
// instrument, A's zone map its waves; a third instance's editor is opened before each question.
// A asks "Sure to delete all loaded instruments ?", and while the question's loop runs its
// rounds a host thread restores A's bank and program (which free the waves A's zone map shows),
// restores B's bank, saves both, and closes the third instance; then the question is cancelled
// and asked again. Every call returns while the question is up, every closed editor's windows
// have gone by then, and no round draws what a restore freed. Under AddressSanitizer in the test
// build, under ThreadSanitizer in its own (run_tsan.sh runs this with an X server of its own).
// Without an X server it skips.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "audio_thread.h"
#include "controls/grids/v_string_grid.h"
#include "editor/drag_items/x11_pointer.h"
#include "editor/form_point.h"
#include "editor/main_form/main_form.h"
#include "editor/main_form/x11_host.h"
#include "editor/veditor.h"
#include "editor/zone_map/ws_pat.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/import/test_converter.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/x11/x11_message_box.h"

namespace {

using Clock = std::chrono::steady_clock;

// Restores and saves of A and B while one question is up.
constexpr int kCallRoundsPerQuestion = 5;

VstIntPtr DispatchTo(AEffect* effect, VstInt32 opcode, void* ptr = nullptr, VstIntPtr value = 0, VstInt32 index = 0) {
    return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
}

TfrmMain* FormOfEffect(AEffect* effect) {
    return static_cast<vEditor*>(static_cast<AudioEffect*>(effect->object)->getEditor())->Form();
}

std::string BankOf(vSampler& sampler, bool preset) {
    void* data = nullptr;
    const VstInt32 size = sampler.getChunk(&data, preset);
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

bool QuestionUp() {
    RECT yes;
    return MessageBoxButtonScreenRect(IDYES, &yes);
}

// While it lives, each round of a modal loop runs `round` after the editors' own step; the loop
// goes on while both say so.
class QuestionRounds {
public:
    explicit QuestionRounds(std::function<bool()> round)
        : round_(std::move(round)), editorsStep_(SetModalLoopStep(nullptr)) {
        SetModalLoopStep([this] { return editorsStep_ && editorsStep_() && round_(); });
    }
    ~QuestionRounds() { SetModalLoopStep(editorsStep_); }
    QuestionRounds(const QuestionRounds&) = delete;
    QuestionRounds& operator=(const QuestionRounds&) = delete;

private:
    std::function<bool()> round_;
    TModalLoopStep editorsStep_;
};

TEST(X11DialogRounds, HostThreadsRestoreSaveAndCloseWhileAQuestionWaitsForTheUser) {
    X11Host hostA;
    SKIP_WITHOUT_X11_HOST(hostA);
    X11Host hostB, hostC;
    X11Pointer pointer(hostA.Parent());
    ASSERT_TRUE(pointer.Available());
    sampler_testing::ScopedConfigHome home;
    InstallEditorFactory([](AudioEffect* effect) -> AEffEditor* { return new vEditor(effect); });
    vSampler hubKeeper;  // keeps the hub, whose converter every editor asks for when it opens
    converter_testing::TestConverter converter;

    note_testing::PlayingSampler a, b;
    for (int i = 0; i < 3; ++i)
        a.AddSine({.frequency = 220.0 * (i + 1), .frames = 4410, .keyLow = static_cast<uint8_t>(i * 40),
                   .keyHigh = static_cast<uint8_t>(i * 40 + 39)});
    b.AddSine({.frequency = 330.0, .frames = 4410});
    std::string aBank = BankOf(a.sampler, false), aProgram = BankOf(a.sampler, true), bBank = BankOf(b.sampler, false);
    AEffect* aEffect = a.sampler.getAeffect();
    AEffect* bEffect = b.sampler.getAeffect();
    ASSERT_NE(DispatchTo(bEffect, effEditOpen, hostB.Parent()), 0);
    ASSERT_NE(DispatchTo(aEffect, effEditOpen, hostA.Parent()), 0);
    hostA.Raise();
    TfrmMain* formA = FormOfEffect(aEffect);
    for (TfrmMain* form : {formA, FormOfEffect(bEffect)}) {
        form->sgIList->SetRow(1);
        form->ShowInstrument(0, true);
    }
    ASSERT_EQ(formA->Pats.GetCount(), 3);
    const auto click = [&](TControl* control) {
        const POINT at = CentreOf(control);
        pointer.MoveTo(at.x, at.y);
        pointer.Button(true);
        pointer.Button(false);
    };
    // Idle calls of both editors until done(), at most a minute; false when the minute came.
    const auto idleUntil = [&](const std::function<bool()>& done) {
        for (const auto end = Clock::now() + std::chrono::minutes(1); !done();) {
            if (Clock::now() > end) return false;
            DispatchTo(aEffect, effEditIdle);
            DispatchTo(bEffect, effEditIdle);
        }
        return true;
    };
    click(formA->sbLib);
    ASSERT_TRUE(idleUntil([&] { return formA->pnlLibProp->Visible(); }));

    std::atomic<int64_t> asked{0}, answered{0};  // questions up, and those whose calls came back
    std::atomic<int64_t> restores{0}, saves{0}, refused{0}, closes{0};
    std::atomic<AEffect*> closing{nullptr};
    std::atomic<bool> stop{false};
    std::thread hostThread([&] {
        for (int64_t handled = 0; !stop;) {
            if (asked.load() == handled) {
                std::this_thread::yield();
                continue;
            }
            for (int n = 0; n < kCallRoundsPerQuestion; ++n) {
                const bool preset = n % 2 != 0;
                std::string& aChunk = preset ? aProgram : aBank;
                refused += DispatchTo(aEffect, effSetChunk, aChunk.data(), static_cast<VstIntPtr>(aChunk.size()), preset) != 1;
                refused += DispatchTo(bEffect, effSetChunk, bBank.data(), static_cast<VstIntPtr>(bBank.size())) != 1;
                restores += 2;
                void* data = nullptr;
                refused += DispatchTo(aEffect, effGetChunk, &data) <= 0;
                refused += DispatchTo(bEffect, effGetChunk, &data) <= 0;
                saves += 2;
            }
            if (AEffect* closed = closing.exchange(nullptr)) {
                DispatchTo(closed, effMainsChanged);
                DispatchTo(closed, effClose);
            }
            ++closes;
            answered = ++handled;
        }
    });

    int64_t questions = 0, upWhenBack = 0, goneWhenBack = 0;
    {
        HWND closingForm = nullptr;
        // The host thread's calls start once the question is up; it is cancelled at the round
        // after they came back.
        QuestionRounds rounds([&] {
            if (!QuestionUp()) return true;
            if (asked < questions) {
                asked = questions;
                return true;
            }
            if (answered < questions) return true;
            ++upWhenBack;
            goneWhenBack += !IsWindow(closingForm);
            return false;
        });
        const auto end = Clock::now() + std::chrono::duration<double>(stress_testing::SecondsPerEdit());
        while (Clock::now() < end || questions == 0) {
            AEffect* third = (new vSampler())->getAeffect();
            closing = third;
            if (DispatchTo(third, effEditOpen, hostC.Parent()) == 0) {
                ADD_FAILURE() << "the third editor did not open";
                break;
            }
            closingForm = FormOfEffect(third)->Handle();
            ++questions;
            click(formA->sbClearLoadings);
            if (!idleUntil([&] { return answered == questions && !QuestionUp(); })) {
                ADD_FAILURE() << "the question did not come up and go";
                break;
            }
        }
    }
    stop = true;
    hostThread.join();
    if (AEffect* left = closing.exchange(nullptr)) DispatchTo(left, effClose);
    EXPECT_GT(questions, 0);
    std::printf("%lld questions, %lld restores, %lld saves, %lld closes while they were up\n",
                static_cast<long long>(questions), static_cast<long long>(restores.load()),
                static_cast<long long>(saves.load()), static_cast<long long>(closes.load()));
    EXPECT_EQ(upWhenBack, questions) << "the calls came back while the question was up";
    EXPECT_EQ(goneWhenBack, questions) << "the closed editors' windows went at a round";
    EXPECT_EQ(closes, questions);
    EXPECT_EQ(restores, questions * 2 * kCallRoundsPerQuestion);
    EXPECT_EQ(saves, restores);
    EXPECT_EQ(refused, 0);

    // The next call shows the instrument the last restore left, its zones its waves.
    DispatchTo(aEffect, effEditIdle);
    const vInstr* shown = a.sampler.ownLibrary->GetInstr(0, 0);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(formA->Pats.GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(formA->Pats[i]->Sample, shown->GetSample(i));
    DispatchTo(aEffect, effEditClose);
    DispatchTo(bEffect, effEditClose);
    InstallEditorFactory(nullptr);
}

}  // namespace
