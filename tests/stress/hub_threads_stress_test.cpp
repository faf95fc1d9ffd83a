// What the instances' hub shares between the host's threads and the editors' threads: the sum
// of the sounding voices, which a host thread closing an instance writes while an editor's idle
// pass of another instance reads it; the list text of the bank last opened, which editors on
// several threads write and read; and the converter, which an editor and a host's restore may
// ask for at once. Each thread makes a fixed number of calls. Under AddressSanitizer in the test
// build, under ThreadSanitizer in its own (run_tsan.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/host_interface/sampler_fixture.h"
#include "engine/host_interface/shared_records.h"
#include "engine/host_interface/tolvsampler.h"
#include "engine/library/lib_joiner.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRounds = 200;

struct HubThreads : testing::Test {
    sampler_testing::ScopedConfigHome home;
};

// A host thread opens and closes instances while two editor threads sum the voices and read the
// sum: every sum read counts the sounding voices of the instance that stays.
TEST_F(HubThreads, TheVoiceSumIsReadWholeWhileAnotherThreadClosesAnInstance) {
    vSampler kept;
    kept.activeVoiceCount = 3;
    vLibJoiner* hub = GetLibJoiner();
    ASSERT_NE(hub, nullptr);
    std::atomic<bool> closing{true};
    std::thread host([&] {
        for (int n = 0; n < kRounds / 4; ++n) {
            vSampler other;
            other.activeVoiceCount = 2;
        }
        closing = false;
    });
    std::atomic<int> sums{0}, wrong{0};
    const auto idle = [&] {
        for (int n = 0; n < kRounds || closing; ++n) {
            hub->SumVoices();
            const int total = hub->totalVoices.load();
            if (total != 3 && total != 5) ++wrong;
            ++sums;
        }
    };
    std::thread first(idle), second(idle);
    host.join();
    first.join();
    second.join();
    EXPECT_GE(sums.load(), 2 * kRounds);
    EXPECT_EQ(wrong.load(), 0) << "sums that counted no instance's whole voices";
}

// Editors on two threads open banks in the library browser while two others open their editors:
// each reads one whole list text an editor wrote.
TEST_F(HubThreads, TheSharedListTextIsWrittenAndReadWhole) {
    vSampler instance;
    vLibJoiner* hub = GetLibJoiner();
    ASSERT_NE(hub, nullptr);
    const std::vector<std::string> texts = {std::string(40, 'a'), std::string(300, 'b')};
    hub->SetSharedListText(texts[0].c_str());
    std::atomic<int> reads{0}, torn{0};
    const auto open = [&](const std::string& text) {
        for (int n = 0; n < kRounds; ++n) hub->SetSharedListText(text.c_str());
    };
    const auto show = [&] {
        for (int n = 0; n < kRounds; ++n) {
            const std::string read = hub->SharedListText().c_str();
            if (read != texts[0] && read != texts[1]) ++torn;
            ++reads;
        }
    };
    std::thread a(open, texts[0]), b(open, texts[1]), c(show), d(show);
    a.join();
    b.join();
    c.join();
    d.join();
    EXPECT_EQ(reads.load(), 2 * kRounds);
    EXPECT_EQ(torn.load(), 0);
}

// An editor and host threads ask for the converter at once while its library is missing: each
// asks in turn and gets none.
TEST_F(HubThreads, ThreadsAskForTheConverterInTurn) {
    testing_support::TempDir dir;
    vSampler instance;
    instance.converterPath = dir.file("melbrix.dll").c_str();
    vLibJoiner* hub = GetLibJoiner();
    ASSERT_NE(hub, nullptr);
    std::atomic<int> asked{0}, found{0};
    const auto ask = [&] {
        for (int n = 0; n < kRounds / 4; ++n) {
            if (hub->GetConverter()) ++found;
            ++asked;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) threads.emplace_back(ask);
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(asked.load(), 3 * (kRounds / 4));
    EXPECT_EQ(found.load(), 0);
}

// Host threads restore one saved bank into an instance each, again and again, while the
// instance that saved it stays: after every restore the restoring instance holds a stamp no
// other does, so a link by it finds that instance.
TEST_F(HubThreads, RestoresOfOneBankAtOnceLeaveEveryInstanceAStampOfItsOwn) {
    constexpr int kThreads = 3;
    auto saver = std::make_unique<vSampler>();
    void* data = nullptr;
    const VstInt32 size = saver->getChunk(&data, false);
    const std::vector<char> bank(static_cast<char*>(data), static_cast<char*>(data) + size);
    std::vector<std::unique_ptr<vSampler>> instances;
    for (int t = 0; t < kThreads; ++t) instances.push_back(std::make_unique<vSampler>());
    vLibJoiner* hub = GetLibJoiner();
    ASSERT_NE(hub, nullptr);
    std::atomic<int> restores{0}, shared{0};
    const auto restore = [&](vSampler& instance) {
        for (int n = 0; n < kRounds / 10; ++n) {
            std::vector<char> copy = bank;
            instance.setChunk(copy.data(), static_cast<VstInt32>(copy.size()), false);
            if (hub->FindById(BankHeaderOf(instance).instanceId) != &instance) ++shared;
            ++restores;
        }
    };
    std::vector<std::thread> threads;
    for (auto& instance : instances) threads.emplace_back(restore, std::ref(*instance));
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(restores.load(), kThreads * (kRounds / 10));
    EXPECT_EQ(shared.load(), 0) << "restores that left the instance a stamp another holds";
    EXPECT_EQ(hub->FindById(BankHeaderOf(*saver).instanceId), saver.get()) << "the saver keeps its stamp";
}

}  // namespace
