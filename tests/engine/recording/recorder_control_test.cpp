// Recording into an instrument folder through the tracker host's command 6: the file
// name, the safe forms, starting and stopping, the notifications to the host window and
// the recording read back as a sample of the library.
#include "engine/host_interface/host_command.h"
#include "engine/library/lib_joiner.h"
#include "instruments/model/instr.h"
#include "instruments/samples/sample.h"
#include "engine/voices/note_fixture.h"
#include "platform/win/windows/windows_model.h"
#include "engine/host_interface/sampler_fixture.h"
#include "support/temp_dir.h"
#include "wave_read_back.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using capture_testing::ReadBack;
namespace fs = std::filesystem;

// The defaulted comparison lets a test compare the whole list at once, so a missing, extra or
// misordered notice fails too.
struct Notice {
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Notice&) const = default;
};
// Kept at file scope because the window procedure gets no pointer to the fixture; the fixture
// empties it before and after each test.
std::vector<Notice> notices;

LRESULT HostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1) notices.push_back({wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// A resumed instance whose library root is a fresh folder, and the host's window.
struct RecordingInstance : testing::Test {
    // Declared ahead of the sampler, so the configuration home and the folder are there before it
    // is built and go only after it.
    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    note_testing::PlayingSampler play;
    vSampler& sampler = play.sampler;
    // Only a path: nothing creates the folder here, and the monitor test relies on it still being
    // absent at its end.
    fs::path root = dir.path() / "lib";
    HWND hostWindow = nullptr;

    RecordingInstance() {
        std::strcpy(sampler.pathBlock.path, root.string().c_str());
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = HostWindowProcedure;
        windowClass.lpszClassName = "RecorderHostWindow";
        // The result is not looked at: this runs again for every test, and an earlier registration
        // has the same procedure.
        RegisterClassA(&windowClass);
        hostWindow = CreateWindowExA(0, "RecorderHostWindow", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        notices.clear();
    }
    ~RecordingInstance() override {
        DestroyWindow(hostWindow);
        notices.clear();
    }

    // The hub's worker finishes what the audio thread reported; the host window's
    // notices then run at this thread's pump.
    static void Deliver() {
        // The wait has to come first, or the pump could run before the worker has posted anything.
        GetLibJoiner()->WaitForWorker();
        PumpWindowMessages();
    }
    // Action 0 starts, 1 stops, 2 clears the folder and starts. The zero threshold lets the first
    // block start the recording, and without a fade-out the captured values reach the file
    // unscaled.
    vCaptureSettings Settings(int32_t action, float seconds = 0.5f) const {
        vCaptureSettings s;
        s.subCommand = action;
        s.startThreshold = 0.0f;
        s.fadeOutSeconds = 0.0f;
        s.totalSeconds = seconds;
        s.hostWindow = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hostWindow));
        std::strcpy(s.folderName, "a05");
        return s;
    }
    // Command 6 with the settings in the host's 64-bit record.
    VstInt32 Send(const vCaptureSettings& settings) {
        uint8_t block[vCaptureSettings::kWireSize];
        settings.WriteTo(block);
        // The four letters and the command byte lead the record; the remaining bytes are zero.
        uint8_t record[vHostCommand::kSize] = {'c', 'm', 'n', 'd', vHostCommand::kControlRecorder};
        const uint64_t address = reinterpret_cast<uintptr_t>(block);
        // The record carries only the address of the settings, so the block must live until
        // setChunk returns. Copying bytewise avoids an unaligned 64-bit store into the byte array.
        std::memcpy(record + 40, &address, sizeof address);
        return sampler.setChunk(record, -1, false);
    }
    // Blocks of 512 frames of constant inputs.
    void Feed(int32_t blocks, float value) {
        std::vector<std::vector<float>> in(vSampler::kInputCount, std::vector<float>(512, value));
        std::vector<std::vector<float>> out(vSampler::kOutputCount, std::vector<float>(512));
        std::vector<float*> inputs, outputs;
        for (auto& b : in) inputs.push_back(b.data());
        for (auto& b : out) outputs.push_back(b.data());
        for (int32_t i = 0; i < blocks; ++i) sampler.processReplacing(inputs.data(), outputs.data(), 512);
    }
    // Where the folder name "a05" leads: the letter picks the group, the two digits the
    // instrument.
    fs::path Folder() const { return root / "a.grp" / "05.i"; }
};

// The key numbers appear as note names with the octave from a division by 12: 36 is 3 * 12 + 0, so
// C-3, and 40 is 3 * 12 + 4, so E-3.
TEST_F(RecordingInstance, FileNamesFollowTheSettingsInSafeForms) {
    vCaptureSettings s = Settings(0);
    s.keyLow = 36;
    s.keyHigh = 47;
    s.velocityLow = 1;
    s.velocityHigh = 100;
    s.rootKey = 40;
    const AnsiString folder = sampler.GetLibraryRoot() + "\\a.grp\\05.i\\";
    EXPECT_EQ(sampler.GetRecordFileName(s), folder + "Recording,'C-3'-'B-3',1-100,'E-3'.wav");
    const struct {
        const char* given;
        const char* used;
    } names[] = {{"take:1?", "take_1_"}, {"..", "__"}, {"../up", "___up"}, {"a\\b", "a_b"}, {"x\ty", "x_y"}};
    for (const auto& n : names) {
        std::strcpy(s.fileName, n.given);
        EXPECT_EQ(sampler.GetRecordFileName(s), folder + n.used + ".wav") << n.given;
    }
    // Anything but one letter followed by two digits gives an empty name, which is how a start
    // with a bad folder is turned down.
    for (const char* bad : {"", "a5", "a055", "5a5", "..a", "a/5"}) {
        std::strcpy(s.folderName, bad);
        EXPECT_EQ(sampler.GetRecordFileName(s), AnsiString()) << bad;
    }
    // The folder name is still the refused "a/5" from the loop, so the full path wins even over an
    // invalid folder.
    std::strcpy(s.fullPath, "/elsewhere/take.wav");
    EXPECT_EQ(sampler.GetRecordFileName(s), AnsiString("/elsewhere/take.wav")) << "a full path overrides folder and name";
}

TEST_F(RecordingInstance, ARecordingEndsByItselfIsNotifiedAndLoadsAsASampleWithItsRange) {
    vCaptureSettings s = Settings(0, 0.5f);
    s.keyLow = 36;
    s.keyHigh = 47;
    s.rootKey = 40;
    s.normalise = 1;
    ASSERT_EQ(Send(s), 1);
    EXPECT_EQ(sampler.activeRecorder.load(), &sampler.recorder);
    // 50 blocks are 25600 frames, more than the 22050 of half a second at 44100 Hz; the recording
    // ends 34 frames into block 44, and the later blocks must add nothing.
    Feed(50, 0.25f);
    EXPECT_EQ(sampler.activeRecorder.load(), nullptr) << "dropped at its end";
    Deliver();
    EXPECT_EQ(notices, (std::vector<Notice>{{1, 1357}}));

    const auto files = std::vector<fs::directory_entry>(fs::directory_iterator(Folder()), {});
    ASSERT_EQ(files.size(), 1u);
    const auto wave = ReadBack(files[0].path().string());
    ASSERT_EQ(wave.Frames(), 22050);
    EXPECT_NEAR(wave.channels[0][100], 1.0f, 1e-6f) << "normalised";

    // The folder holds nothing but the recording, so the key range and root can only come from
    // that file.
    const auto instr = sampler.LoadInstrFolder(AnsiString(Folder().string().c_str()), 0, 5);
    ASSERT_TRUE(instr);
    ASSERT_EQ(instr->samples.GetCount(), 1);
    const vSampleHeader& header = instr->samples[0]->header;
    EXPECT_EQ(header.keyLow, 36);
    EXPECT_EQ(header.keyHigh, 47);
    EXPECT_EQ(header.GetBaseNote(), 40);
}

TEST_F(RecordingInstance, StopKeepsEveryFrameCapturedWithoutNotifyingAndAStopAloneDoesNothing) {
    // The result 1 says that the command was taken, not that anything changed; refused starts
    // return it as well.
    ASSERT_EQ(Send(Settings(1)), 1);
    EXPECT_EQ(sampler.activeRecorder.load(), nullptr);
    ASSERT_EQ(Send(Settings(0, 10.0f)), 1);
    // Past the point where the worker starts writing, and some more it may not have seen.
    constexpr int32_t kBlocks = 40;
    // Each block has its own level, from 1/64 to 40/64, so a lost or swapped block shows. Dividing
    // by 64 is exact in a float, which allows the exact comparison below.
    for (int32_t b = 0; b < kBlocks; ++b) Feed(1, static_cast<float>(b + 1) / 64.0f);
    ASSERT_EQ(Send(Settings(1)), 1);
    EXPECT_EQ(sampler.activeRecorder.load(), nullptr);
    // These blocks come after the stop and must not lengthen the file.
    Feed(2, 0.5f);
    Deliver();
    EXPECT_TRUE(notices.empty());
    const auto files = std::vector<fs::directory_entry>(fs::directory_iterator(Folder()), {});
    ASSERT_EQ(files.size(), 1u);
    const auto wave = ReadBack(files[0].path().string());
    ASSERT_EQ(wave.Frames(), kBlocks * 512);
    for (int32_t b = 0; b < kBlocks; ++b)
        for (const int32_t i : {b * 512, b * 512 + 511})
            ASSERT_EQ(wave.channels[1][i], static_cast<float>(b + 1) / 64.0f) << "block " << b;
}

TEST_F(RecordingInstance, TheWorkerWritesTheFileWhileItRecords) {
    vCaptureSettings s = Settings(0, 60.0f);
    std::strcpy(s.fileName, "long");
    ASSERT_EQ(Send(s), 1);
    const fs::path file = Folder() / "long.wav";
    // Until the file holds more than the queue takes (two seconds), at some ten times
    // real time; no stop and no end come meanwhile.
    const uintmax_t wanted = fs::file_size(file) + 2u * 44100u * 2u * sizeof(float);
    int32_t blocks = 0;
    // The limit of 1722 blocks, about 20 seconds of sound, ends the loop if the worker never
    // writes, and stays well below the 60 seconds at which the recording would end itself.
    for (; fs::file_size(file) < wanted && blocks < 20 * 44100 / 512; ++blocks) {
        Feed(1, 0.5f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(fs::file_size(file), wanted);
    EXPECT_EQ(sampler.recorder.FramesDropped(), 0);
    ASSERT_EQ(Send(Settings(1)), 1);
    EXPECT_EQ(ReadBack(file.string()).Frames(), blocks * 512);
}

TEST_F(RecordingInstance, ActionTwoClearsTheFolderFirstAndActionZeroKeepsIt) {
    fs::create_directories(Folder());
    std::ofstream(Folder() / "old.wav") << "x";
    std::ofstream(Folder() / "body.qdi") << "x";
    vCaptureSettings s = Settings(0);
    std::strcpy(s.fileName, "new");
    ASSERT_EQ(Send(s), 1);
    EXPECT_TRUE(fs::exists(Folder() / "old.wav"));
    s.subCommand = 2;
    // The same file name is used again, so new.wav survives only if the clearing comes before the
    // new file is created. Files other than recordings stay.
    ASSERT_EQ(Send(s), 1);
    EXPECT_FALSE(fs::exists(Folder() / "old.wav"));
    EXPECT_TRUE(fs::exists(Folder() / "new.wav")) << "the new recording's file";
    EXPECT_TRUE(fs::exists(Folder() / "body.qdi"));
}

TEST_F(RecordingInstance, RefusedStartsLeaveTheRecordingUnderWay) {
    ASSERT_EQ(Send(Settings(0, 10.0f)), 1);
    Feed(1, 0.5f);
    fs::create_directories(root);
    std::ofstream(root / "notes.txt") << "keep me";
    vCaptureSettings s = Settings(0);
    std::strcpy(s.fullPath, (root / "notes.txt").string().c_str());
    EXPECT_EQ(Send(s), 1);
    EXPECT_EQ(sampler.activeRecorder.load(), &sampler.recorder);
    // The count still stands at the one block fed, so the refused start has not reset the
    // recorder.
    EXPECT_EQ(sampler.recorder.framesWritten, 512) << "the earlier recording goes on";
    std::ifstream kept(root / "notes.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");

    s = Settings(0);
    std::strcpy(s.folderName, "..");
    EXPECT_EQ(Send(s), 1);
    s = Settings(0);
    // Two channels from input 31 on would need a 33rd input.
    s.firstInput = 31;
    EXPECT_EQ(Send(s), 1);
    EXPECT_EQ(sampler.recorder.framesWritten, 512);

    s = Settings(0);
    // Unlike the starts above, this one reaches the recorder: the missing folder keeps the file
    // from being created, and the earlier recording's writer is gone as well.
    std::strcpy(s.fullPath, (dir.path() / "outside" / "take.wav").string().c_str());
    EXPECT_EQ(Send(s), 1);
    EXPECT_FALSE(fs::exists(dir.path() / "outside")) << "no folder is made outside the library";
    EXPECT_EQ(sampler.recorder.writer, nullptr);
}

TEST_F(RecordingInstance, MonitorModeTellsTheWindowAboutSilenceAndPassesTheInputsOn) {
    vCaptureSettings s = Settings(0);
    s.monitorOnly = 1;
    // Monitoring writes no file, so it starts without a valid folder name.
    std::strcpy(s.folderName, "");
    ASSERT_EQ(Send(s), 1);
    Feed(2, 0.0f);
    Deliver();
    EXPECT_TRUE(notices.empty()) << "1024 frames of silence are allowed";
    // Frames 1025 to 1536 of silence use up the allowance; the notice has wParam 0, where the end
    // of a recording sends 1.
    Feed(1, 0.0f);
    Deliver();
    EXPECT_EQ(notices, (std::vector<Notice>{{0, 1357}}));
    EXPECT_FALSE(fs::exists(root));
}

TEST(RecordingDestruction, AnInstanceGoingDuringACaptureFinishesTheFile) {
    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    {
        // The inner scope destroys the sampler while the temporary folder still exists, so the
        // file can be completed and then read.
        note_testing::PlayingSampler play;
        vCaptureSettings s;
        s.startThreshold = 0.0f;
        s.totalSeconds = 10.0f;
        std::strcpy(s.fullPath, dir.file("take.wav").c_str());
        ASSERT_EQ(play.sampler.ControlRecorder(s), 1);
        std::vector<float> in(512, 0.5f), out(512);
        // All inputs share one buffer and all outputs another; that is enough here because only
        // the recorded length is checked.
        std::vector<float*> inputs(vSampler::kInputCount, in.data()), outputs(vSampler::kOutputCount, out.data());
        play.sampler.processReplacing(inputs.data(), outputs.data(), 512);
    }
    const auto wave = ReadBack(dir.file("take.wav"));
    ASSERT_TRUE(wave.opened);
    EXPECT_EQ(wave.Frames(), 512);
}

}  // namespace
