// Hosts save and restore chunks on threads of their own: one thread saves the project (the
// bank and the program, getChunk) while another restores them (setChunk) and notes play.
// Every chunk handed out is whole: the length its stream names agrees with its size, and it
// restores. The tracker host's unload of a library folder's sample data, carried out at the
// host's next idle call, waits for a restore under way. Each thread makes a fixed number of
// calls, the test's own more until the audio thread has played. Under AddressSanitizer in the
// test build, under ThreadSanitizer in its own (run_tsan.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "audio_thread.h"
#include "editor/form_fixture.h"
#include "engine/host_interface/frm_dummy.h"
#include "engine/host_interface/sampler_fixture.h"
#include "platform/win/windows/windows_model.h"

namespace {

constexpr int kCalls = 150;

std::string Saved(vSampler& sampler, bool preset) {
    void* data = nullptr;
    const VstInt32 size = sampler.getChunk(&data, preset);
    return size > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

VstInt32 RestoreInto(vSampler& sampler, std::string chunk, bool preset) {
    return sampler.setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), preset);
}

// The stream's tag (2 bytes) and length (4 bytes, counted from the length field to the end of
// the top chunk), then its terminator (2 bytes).
bool StreamIsWhole(const std::string& chunk) {
    if (chunk.size() < 8) return false;
    uint32_t length = 0;
    std::memcpy(&length, chunk.data() + 2, sizeof length);
    return length + 4u == chunk.size();
}

class ChunkThreads : public testing::Test {
protected:
    // The host saves `kCalls` times, bank and program in turn, and restores each chunk it saved
    // into an instance of its own (which holds the bank, so that a program finds its place);
    // meanwhile another host thread restores the bank and the program into the instance
    // `kCalls` times, and the audio thread plays.
    static void SaveWhileRestoring(vSampler& sampler) {
        const std::string bank = Saved(sampler, false);
        const std::string program = Saved(sampler, true);
        ASSERT_TRUE(StreamIsWhole(bank));
        ASSERT_TRUE(StreamIsWhole(program));
        vSampler copy;
        ASSERT_EQ(RestoreInto(copy, bank, false), 1);

        stress_testing::AudioThread audio(sampler);
        int refused = 0;
        std::thread restorer([&] {
            for (int n = 0; n < kCalls; ++n) refused += RestoreInto(sampler, n % 2 ? program : bank, n % 2 != 0) != 1;
        });
        int broken = 0, unread = 0;
        // On until the audio thread has played a block: on a busy machine it may start late.
        for (int n = 0; n < kCalls || audio.Blocks() == 0; ++n) {
            const bool preset = n % 2 != 0;
            const std::string saved = Saved(sampler, preset);
            if (!StreamIsWhole(saved)) ++broken;
            else if (RestoreInto(copy, saved, preset) != 1) ++unread;
        }
        restorer.join();
        audio.Stop();
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(broken, 0) << "chunks handed out cut or empty";
        EXPECT_EQ(unread, 0);
        EXPECT_GT(audio.Blocks(), 0);
        EXPECT_FALSE(audio.SawNonFinite());
    }

    sampler_testing::ScopedConfigHome home;
};

TEST_F(ChunkThreads, AnOwnLibrary) {
    note_testing::PlayingSampler play;
    for (int i = 0; i < 3; ++i)
        play.AddSine({.frequency = 220.0 * (i + 1), .frames = 4410, .keyLow = static_cast<uint8_t>(i * 40),
                      .keyHigh = static_cast<uint8_t>(i * 40 + 39)});
    SaveWhileRestoring(play.sampler);
}

// Program 0 sends its notes on to program 1, which holds the waves: every note reads program
// 0's header, and the host's program restore rewrites that header.
TEST_F(ChunkThreads, AProgramThatSendsItsNotesOn) {
    note_testing::PlayingSampler play;
    play.AddSine({.frames = 4410});
    vInstrLibrary& library = *play.sampler.ownLibrary;
    library.PlaceInstr(play.instr, 0, 1);
    auto* sender = new vInstr(&play.sampler);
    sender->GetOrCreateProfile(0, "main");
    sender->header.redirectBank = 0;
    sender->header.redirectProgram = 1;
    library.AddInstr(sender);
    library.PlaceInstr(sender, 0, 0);
    SaveWhileRestoring(play.sampler);
}

// The samples of a library folder, read in by the hub's worker as notes ask for them.
TEST_F(ChunkThreads, ALibraryFolder) {
    testing_support::TempDir files;
    const std::string bank = editor_testing::FolderLibraryBank(std::filesystem::path(files.path()) / "lib");
    note_testing::PlayingSampler play;
    ASSERT_EQ(RestoreInto(play.sampler, bank, false), 1);
    ASSERT_NE(play.sampler.GetProgramInstr(0), nullptr);
    SaveWhileRestoring(play.sampler);
}

// The tracker host asks for the unload of the folder's sample data (its sync command 6, sent
// to the instance's window, carried out at its next idle call) while a host thread restores
// the folder's bank, which replaces the library's instruments.
TEST_F(ChunkThreads, ALibraryFolderUnloadedByTheTrackerHostWhileItIsRestored) {
    testing_support::TempDir files;
    const std::string bank = editor_testing::FolderLibraryBank(std::filesystem::path(files.path()) / "lib");
    note_testing::PlayingSampler play;
    vSampler& sampler = play.sampler;
    ASSERT_EQ(RestoreInto(sampler, bank, false), 1);

    // In real time: while the host renders ahead, an unload may wait up to 10 s for an audio
    // call that waits for the worker's read, which the unload holds up.
    stress_testing::AudioThread audio(sampler, false, false);
    int refused = 0;
    std::atomic<int> unloads{0};
    std::thread restorer([&] {
        for (int n = 0; n < kCalls; ++n) {
            refused += RestoreInto(sampler, bank, false) != 1;
            // Each restore after an unload: back to back, restores would keep the unloads waiting.
            while (unloads <= n) std::this_thread::yield();
        }
    });
    vSyncCommand unload;
    unload.command = vSyncCommand::kUnloadDiskSamples;
    for (int n = 0; n < kCalls || audio.Blocks() == 0; ++n) {
        SendMessageA(sampler.dummyForm->Handle(), sampler.dummyForm->msgProcessSyncCommand, 0,
                     reinterpret_cast<LPARAM>(&unload));
        sampler.dispatcher(effIdle, 0, 0, nullptr, 0.0f);
        ++unloads;
    }
    restorer.join();
    audio.Stop();
    EXPECT_EQ(refused, 0);
    EXPECT_GT(audio.Blocks(), 0);
    EXPECT_FALSE(audio.SawNonFinite());
    EXPECT_NE(sampler.GetProgramInstr(0), nullptr);
}

}  // namespace
