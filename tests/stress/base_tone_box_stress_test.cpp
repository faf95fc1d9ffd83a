// The base tone's refusal of a path its field cannot hold, asked again and again in the editor's
// calls while the instance plays and host threads restore and save it: each restore and save
// asked for while the box is up comes back before the user answers, and between the questions
// the base tone is chosen (a deadlock stops the program instead). Under AddressSanitizer in the
// test build and under ThreadSanitizer in its own (run_tsan.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "audio_thread.h"
#include "editor/editor_calls.h"
#include "editor/main_form/main_form.h"
#include "editor/main_form/shown_model.h"
#include "engine/host_interface/library_turn.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/host_interface/shared_records.h"
#include "engine/import/test_converter.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/win/windows/message_box.h"
#include "platform/win/windows/windows_model.h"
#include "support/temp_dir.h"
#include "support/watchdog.h"

namespace {

// Every box: the host threads are asked for a restore and a save each, and the box waits,
// running its loop's rounds, until both came back.
class HostCallsWhileUp : public MessageBoxPresenter {
public:
    HostCallsWhileUp() : before_(SetMessageBoxPresenter(this)) {}
    ~HostCallsWhileUp() override { SetMessageBoxPresenter(before_); }
    HostCallsWhileUp(const HostCallsWhileUp&) = delete;
    HostCallsWhileUp& operator=(const HostCallsWhileUp&) = delete;

    int Present(const MessageBoxRequest&) override {
        const int64_t question = ++asked;
        while (restored < question || saved < question) {
            RunModalLoopStep();
            std::this_thread::yield();
        }
        return IDOK;
    }
    void Beep(UINT) override {}

    std::atomic<int64_t> asked{0}, restored{0}, saved{0};

private:
    MessageBoxPresenter* before_;
};

TEST(BaseToneBoxStress, HostRestoresAndSavesComeBackWhileTheRefusalIsUp) {
    sampler_testing::ScopedConfigHome home;
    converter_testing::TestConverter converter;
    testing_support::TempDir files;
    PumpWindowMessages();
    note_testing::PlayingSampler play;
    play.AddSine({.frequency = 220.0, .frames = 4410});
    void* data = nullptr;
    const VstInt32 size = play.sampler.getChunk(&data, false);
    std::string bank(static_cast<const char*>(data), static_cast<size_t>(size));
    auto* form = new TfrmMain(nullptr);
    form->Sampler = &play.sampler;
    form->InitForHost();
    const std::string fits = files.file("tone.wav");
    const std::string tooLong = files.file(std::string(300, 'x') + ".wav");

    HostCallsWhileUp box;
    std::atomic<bool> stop{false};
    std::vector<std::thread> host;
    host.emplace_back([&] {
        for (int64_t done = 0; !stop;) {
            if (box.asked == done) {
                std::this_thread::yield();
                continue;
            }
            play.sampler.setChunk(bank.data(), static_cast<VstInt32>(bank.size()), false);
            box.restored = ++done;
        }
    });
    host.emplace_back([&] {
        for (int64_t done = 0; !stop;) {
            if (box.asked == done) {
                std::this_thread::yield();
                continue;
            }
            void* saved = nullptr;
            EXPECT_GT(play.sampler.getChunk(&saved, false), 0);
            box.saved = ++done;
        }
    });
    int64_t chosen = 0;
    {
        const auto limit = std::chrono::milliseconds(static_cast<int64_t>(1000 * stress_testing::SecondsPerEdit())) +
                           std::chrono::minutes(2);
        const testing_support::Watchdog watchdog(limit, "a host call while the base tone's box was up");
        FileDialogScript dialogs;
        stress_testing::EditWhilePlaying(play.sampler, [&](int64_t n) {
            dialogs.PushChoice({AnsiString((n % 2 ? fits : tooLong).c_str())});
            // One call of the host into the editor, holding the instance's library turn.
            const vLibraryTurn::Hold turn(play.sampler.libraryTurn, true);
            const vEditorCall call;
            const vFormPass pass(*form);
            // The host's idle call first lists what the restores left.
            form->EditorIdle();
            form->sbBrowseToneBaseClick(nullptr);
            chosen += n % 2;
        });
    }
    stop = true;
    for (std::thread& thread : host) thread.join();
    std::printf("%lld refusals, %lld restores and saves while they were up, %lld choices\n",
                static_cast<long long>(box.asked.load()), static_cast<long long>(box.restored.load()),
                static_cast<long long>(chosen));
    EXPECT_GT(box.asked, 0);
    EXPECT_GT(chosen, 0);
    EXPECT_EQ(box.restored, box.asked);
    EXPECT_EQ(box.saved, box.asked);
    EXPECT_EQ(std::string(HardSetOf(play.sampler).baseTonePath), fits);
    delete form;
    PumpWindowMessages();
}

}  // namespace
