// Edits of the model while notes play: one thread renders short blocks with a stream of
// note-ons and note-offs as a host's audio thread does, another runs one kind of edit in a
// loop. Run under AddressSanitizer by the test build and under ThreadSanitizer by its own
// build (run_tsan.sh); BROVANTA_STRESS_SECONDS sets the time per edit (soak: minutes).
#include "engine/library/lib_joiner.h"
#include "audio_thread.h"
#include "engine/voices/note_fixture.h"
#include "engine/host_interface/chunks_helpers.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/import/test_converter.h"
#include "storage/files/read_fault.h"
#include "support/pcm_wave.h"
#include "support/temp_dir.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/chunks/chunk_stream.h"
#include "instruments/model/instr_profile.h"
#include "instruments/curves/param_curve.h"
#include "engine/host_interface/frm_dummy.h"
#include "platform/win/windows/windows_model.h"
#include "storage/files/mfile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using note_testing::Midi;
using note_testing::NoteOff;
using note_testing::NoteOn;
using note_testing::PlayingSampler;
using stress_testing::AudioThread;
using stress_testing::EditWhilePlaying;
using sampler_testing::ScopedConfigHome;


std::vector<uint8_t> Chunk(vSampler& sampler, bool preset) {
    void* data = nullptr;
    const VstInt32 size = sampler.getChunk(&data, preset);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return {bytes, bytes + size};
}

struct ModelEdits : testing::Test {
    ModelEdits() {
        PumpWindowMessages();
        for (int i = 0; i < 3; ++i)
            play.AddSine({.frequency = 220.0 * (i + 1), .frames = 4410, .keyLow = static_cast<uint8_t>(i * 40),
                          .keyHigh = static_cast<uint8_t>(i * 40 + 39)});
        vInstr::vProf* profile = play.instr->GetProfile(0);
        volume = profile->GetCurve(vInstr::vProf::kVolume);
    }
    ~ModelEdits() override { PumpWindowMessages(); }

    // Runs the edit in a loop while the audio thread plays the instance.
    void Stress(const std::function<void(int64_t)>& edit, vSampler* audio = nullptr, bool outputPairs = false) {
        EditWhilePlaying(audio ? *audio : play.sampler, edit, outputPairs);
    }

    ScopedConfigHome home;
    PlayingSampler play;
    vParamCurve* volume = nullptr;
};

TEST_F(ModelEdits, ProgramAndBankChunks) {
    vSampler source;
    PlayingSampler other;
    other.AddSine({.frames = 2000});
    const std::vector<uint8_t> program = Chunk(other.sampler, true);
    const std::vector<uint8_t> bank = Chunk(play.sampler, false);
    Stress([&](int64_t n) {
        const std::vector<uint8_t>& chunk = n % 2 ? program : bank;
        play.sampler.setChunk(const_cast<uint8_t*>(chunk.data()), static_cast<VstInt32>(chunk.size()), n % 2 == 1);
    });
}

// A host that switches between a bank of the instrument the notes play and a bank without
// it: every other restore takes the playing instrument away without placing another over it.
TEST_F(ModelEdits, BankRestoresTakeAwayTheInstrumentsTheyDoNotName) {
    const std::vector<uint8_t> playing = Chunk(play.sampler, false);
    vSampler source;
    chunk_testing::AddInstrument(source, "Elsewhere", 0, 1);
    const std::vector<uint8_t> elsewhere = Chunk(source, false);
    int64_t wrong = 0;
    Stress([&](int64_t n) {
        const std::vector<uint8_t>& chunk = n % 2 ? elsewhere : playing;
        const bool taken = play.sampler.setChunk(const_cast<uint8_t*>(chunk.data()), static_cast<VstInt32>(chunk.size()),
                                                 false) == 1;
        const bool played = play.sampler.GetProgramInstr(0) != nullptr;
        if (!taken || play.sampler.ownLibrary->GetInstrCount() != 1 || played == (n % 2 == 1)) ++wrong;
    });
    EXPECT_EQ(wrong, 0) << "restores that did not leave exactly the bank's instrument";
}

TEST_F(ModelEdits, UndoUnloadAndReload) {
    vSample* sample = play.instr->GetSample(0);
    ASSERT_TRUE(sample->MakeUndo("stress", nullptr));
    mFile stored;
    vChunkWriter<xFile> writer(stored);
    ASSERT_TRUE(sample->SaveTo(writer));
    Stress([&](int64_t n) {
        if (n % 2) {
            EXPECT_TRUE(sample->Undo(nullptr));
            ASSERT_TRUE(sample->MakeUndo("stress", nullptr));
        } else {
            play.instr->UnloadSample(sample);
            stored.Seek(0, 0);
            ASSERT_TRUE(sample->ReadUndoRecord(stored, vFramesSource::kUsers));
        }
    });
}

TEST_F(ModelEdits, SamplesProfilesAndZonesComeAndGo) {
    Stress([&](int64_t n) {
        switch (n % 4) {
            case 0:
                // Many samples: the tables grow and move while notes read them.
                for (int i = 0; i < 40; ++i) play.AddSine({.frames = 600, .keyLow = 30, .keyHigh = 90});
                break;
            case 1:
                while (play.instr->samples.GetCount() > 3) play.instr->DeleteSample(play.instr->samples[3]->header.index);
                play.nextIndex = 3;
                break;
            case 2:
                play.instr->GetOrCreateProfile(static_cast<int32_t>(1 + n % 30), "extra");
                play.instr->DeleteProfile(static_cast<int32_t>(1 + (n + 15) % 30), true);
                break;
            default: {
                vSample* sample = play.instr->GetSample(static_cast<int32_t>(n % 3));
                sample->GetOrCreateZone(0, 7, vWaveZoneRecord::kForward, 100, 200, 3000, 1);
                sample->DeleteZone(7);
                break;
            }
        }
    });
}

TEST_F(ModelEdits, CurvePointsAndZones) {
    std::vector<float> xs, ys;
    Stress([&](int64_t n) {
        const int32_t count = 2 + static_cast<int32_t>(n % 40);
        xs.resize(static_cast<size_t>(count));
        ys.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            xs[static_cast<size_t>(i)] = 0.01f * static_cast<float>(i);
            ys[static_cast<size_t>(i)] = 1.0f - static_cast<float>(i) / static_cast<float>(count);
        }
        volume->SetPoints(xs.data(), ys.data(), count);
        volume->InsertPoint(0.005f, 0.5f);
        if (n % 8 == 0) {
            volume->SetZone(vCZoneRecord::kForward, 5, 0.0f, 0.01f, 0.02f, 1);
            volume->DeleteZone(5);
        }
        if (n % 64 == 0) {
            volume->ClearZones();
            volume->SetDefaultZones();
        }
    });
}

TEST_F(ModelEdits, Parameters) {
    Stress([&](int64_t n) {
        const auto index = static_cast<VstInt32>(n % 18);
        play.sampler.setParameter(index, static_cast<float>(n % 11) / 10.0f);
    });
}

// A library folder of one instrument holding the fixture's three samples; its root.
AnsiString WriteLibraryFolder(const testing_support::TempDir& dir, vInstr& instr) {
    const std::filesystem::path folder = dir.path() / "lib" / "a.grp" / "00.i";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "tone" + std::to_string(i) + ",'C-0'-'G-10',0-127,'C-4'.wav";
        EXPECT_TRUE(instr.GetSample(i)->SaveWave((folder / name).string().c_str()));
    }
    return AnsiString((dir.path() / "lib").string().c_str());
}

TEST_F(ModelEdits, LibraryFolderActions) {
    testing_support::TempDir dir;
    const AnsiString root = WriteLibraryFolder(dir, *play.instr);
    play.sampler.diskLibrary = true;
    play.instr = nullptr;  // the first load replaces it
    Stress([&](int64_t n) {
        switch (n % 7) {
            case 0:
                play.sampler.LoadLibraryFolder(root);
                break;
            case 3:
                play.sampler.ForAllInstr(vSampler::kUnloadDiskSamples, false);
                break;
            case 4:
                play.sampler.ForAllInstr(n % 2 ? vSampler::kLoadDelayedSamples : vSampler::kRemoveUnusedInstr, false);
                break;
            case 5:
                play.sampler.DeleteInstr(0, 0, true, true);
                break;
            case 6:
                play.sampler.ClearLibrary(true, false);
                break;
            default:
                // The hub's worker reads what the notes ask for meanwhile.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

// The file of a wave of a streamed library, written with `frames` frames.
std::string StreamedWave(int i) { return "tone" + std::to_string(i) + ",'C-0'-'G-10',0-127,'C-4'.wav"; }
constexpr int64_t kStreamedFrames = 3 * 65536;
void WriteStreamedWave(const std::filesystem::path& folder, int i, int64_t frames) {
    const testing_support::PcmWave wave{.channels = 1, .frames = frames};
    EXPECT_TRUE(testing_support::WritePcmWave(
        (folder / StreamedWave(i)).string(), wave,
        [i](int64_t frame, int32_t) { return 0.3 * std::sin(0.01 * (i + 1) * static_cast<double>(frame)); }));
}

// A library folder of one instrument of three waves of several pieces each, and the bank
// chunk of an instance whose start-up path names it.
std::vector<uint8_t> WriteStreamedLibrary(const std::filesystem::path& root) {
    const std::filesystem::path folder = root / "a.grp" / "00.i";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 3; ++i) WriteStreamedWave(folder, i, kStreamedFrames + 1000 * i);
    vSampler source;
    source.SetLibraryPath(root.string().c_str());
    return Chunk(source, false);
}

// Instruments freed right after their samples were asked for, by notes (both instances'
// audio threads play keys all along) and by the piano's click (the editor asks for every
// unread sample of the instrument), while the worker starts and reads their streams, and
// after an unload of their data as often: deleted, cleared with the library, or replaced by a
// restore of the bank. The second instance plays
// a library of its own, whose requests share the worker's queue. Meanwhile the reads of one
// wave's file fail in its second piece, or find it ended there, every other round, and
// another wave's file is shortened and lengthened again in place.
TEST_F(ModelEdits, InstrumentsGoRightAfterTheirSamplesAreAskedFor) {
    testing_support::TempDir dir;
    const std::vector<uint8_t> bank = WriteStreamedLibrary(dir.path() / "lib");
    const std::vector<uint8_t> otherBank = WriteStreamedLibrary(dir.path() / "other");
    PlayingSampler other;
    other.sampler.setChunk(const_cast<uint8_t*>(otherBank.data()), static_cast<VstInt32>(otherBank.size()), false);
    play.instr = nullptr;
    int64_t freed = 0;
    std::optional<ReadFault> fault;
    stress_testing::EditWhileBothPlay(play.sampler, other.sampler, [&](int64_t n) {
        fault.reset();
        if (n % 2) {
            const int64_t at = testing_support::PcmWaveBytes({.channels = 1, .frames = 65536 + 5000});
            fault.emplace(StreamedWave(1), at, n % 4 == 1 ? EIO : 0);
        }
        if (n % 6 == 5)
            WriteStreamedWave(dir.path() / "lib" / "a.grp" / "00.i", 2, n % 12 == 5 ? 90000 : kStreamedFrames + 2000);
        vInstr* instr = play.sampler.ownLibrary->GetInstr(0, 0);
        if (!instr) {
            play.sampler.setChunk(const_cast<uint8_t*>(bank.data()), static_cast<VstInt32>(bank.size()), false);
            return;
        }
        instr->RequestDelayedSamples();  // the piano's click
        if (n % 2) instr->UnloadSamples();  // notes ask again at once
        switch (n % 3) {
            case 0:
                play.sampler.DeleteInstr(0, 0, true, true);
                break;
            case 1:
                play.sampler.ClearLibrary(true, false);
                break;
            default:
                play.sampler.setChunk(const_cast<uint8_t*>(bank.data()), static_cast<VstInt32>(bank.size()), false);
                break;
        }
        ++freed;
        // The other library's samples are asked for again.
        if (vInstr* theirs = other.sampler.ownLibrary->GetInstr(0, 0); theirs && n % 8 == 0) theirs->UnloadSamples();
    });
    EXPECT_GT(freed, 0);
}

TEST_F(ModelEdits, NotesWaitForLibrarySamplesTheEditorUnloadsAndDeletes) {
    testing_support::TempDir dir;
    const AnsiString root = WriteLibraryFolder(dir, *play.instr);
    play.sampler.diskLibrary = true;
    play.instr = nullptr;
    play.sampler.LoadLibraryFolder(root);
    Stress([&](int64_t n) {
        vInstr* instr = play.sampler.ownLibrary->GetInstr(0, 0);
        switch (n % 4) {
            case 0:
                if (instr) instr->UnloadSamples();
                break;
            case 1:
                if (instr && instr->samples.GetCount() > 0) instr->DeleteSample(instr->samples[0]->header.index);
                break;
            case 2:
                if (!instr || instr->samples.GetCount() < 3) play.sampler.LoadLibraryFolder(root);
                break;
            default:
                if (n % 8 == 3) GetLibJoiner()->WaitForWorker();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
}

TEST_F(ModelEdits, ClearingTheUsageInfo) {
    Stress([&](int64_t n) {
        play.sampler.ClearUsageInfo();
        if (n % 16 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

TEST_F(ModelEdits, ReleasingAndEmptyingAnInstrumentThroughTheHub) {
    Stress([&](int64_t n) {
        if (n % 2) {
            GetLibJoiner()->ReleaseInstr(play.instr, &play.sampler, n % 4 == 1);
        } else if (play.instr->samples.GetCount() == 0) {
            play.nextIndex = 0;
            for (int i = 0; i < 3; ++i) play.AddSine({.frames = 800});
            play.instr->GetOrCreateProfile(3, "extra");
        }
    });
}

TEST_F(ModelEdits, ALinkedInstanceEditsTheLibraryAnotherPlays) {
    PlayingSampler player;
    sampler_testing::LinkLibrary(player.sampler, &play.sampler);
    ASSERT_EQ(player.sampler.activeLibrary.load(), play.sampler.ownLibrary.get());
    Stress(
        [&](int64_t n) {
            if (n % 2) {
                for (int i = 0; i < 3; ++i) play.AddSine({.frames = 800});
                play.instr->GetOrCreateProfile(3, "extra");
            } else {
                while (play.instr->samples.GetCount() > 3)
                    play.instr->DeleteSample(play.instr->samples[3]->header.index);
                play.nextIndex = 3;
                play.instr->DeleteProfile(3, true);
            }
        },
        &player.sampler);
}

TEST_F(ModelEdits, ProgramsConfigurationAndModuleTempo) {
    converter_testing::TestConverter converter;
    HardSetRecord settings;
    Stress([&](int64_t n) {
        switch (n % 3) {
            case 0:
                play.sampler.setProgram(static_cast<VstInt32>(n % 2 * 130));
                break;
            case 1:
                // Another instance (the editor) changed the tick length and told everyone.
                settings.tickLength = n % 2 ? 64 : 0;
                TransferHardSet(HardSetValueName(play.sampler), settings, true);
                play.sampler.OnRegisteredMessage(play.sampler.dummyForm->msgCfgChanged, 0);
                break;
            default:
                converter.module.tempo = 100 + static_cast<int32_t>(n % 50);
                play.sampler.ImportModule(&converter, 0, 0, nullptr);
                break;
        }
    });
}

TEST_F(ModelEdits, TwoInstancesPlayOneLibraryOnTwoAudioThreads) {
    PlayingSampler linked;
    sampler_testing::LinkLibrary(linked.sampler, &play.sampler);
    ASSERT_EQ(linked.sampler.activeLibrary.load(), play.sampler.ownLibrary.get());
    // Both count notes on the same samples and move the same instrument's output pair.
    AudioThread second(linked.sampler, true);
    Stress([&](int64_t n) {
        if (n % 4 == 0) play.sampler.ClearUsageInfo();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }, nullptr, true);
    second.Stop();
    EXPECT_GT(second.Blocks(), 0);
    EXPECT_FALSE(second.SawNonFinite());
}

}  // namespace

namespace {

TEST_F(ModelEdits, RecordingsStartStopAndEndWhileBlocksArrive) {
    vCaptureSettings settings;
    settings.startThreshold = 0.0f;
    settings.totalSeconds = 0.01f;
    settings.fadeOutSeconds = 0.005f;
    settings.normalise = 1;
    settings.loop = 1;
    const std::string path = (home.dir.path() / "take.wav").string();
    std::strcpy(settings.fullPath, path.c_str());
    Stress([&](int64_t n) {
        switch (n % 3) {
        case 0:
            settings.subCommand = vCaptureSettings::kStart;
            break;
        case 1:
            GetLibJoiner()->WaitForWorker();  // a recording that ended is finished there
            return;
        default:
            settings.subCommand = n % 2 ? vCaptureSettings::kStop : vCaptureSettings::kStart;
            break;
        }
        EXPECT_EQ(play.sampler.ControlRecorder(settings), 1);
    });
}

}  // namespace
