// Library samples whose notes start on the head read with the listing: the hub's worker
// streams the rest in pieces while voices play them (and hold or wait where what is read
// ends), while the editor unloads, reads (taking turns with the worker, also letting go of
// the gate between pieces and changing the samples there), edits, saves and deletes the
// samples, asks for their reads and lists the folder anew, and their files are written over.
#include "audio_thread.h"
#include "engine/library/lib_joiner.h"
#include "engine/host_interface/sampler_fixture.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/samples/sample_reads.h"
#include "platform/text/paths.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace {

using note_testing::PlayingSampler;
using stress_testing::EditWhilePlaying;

// Three samples of a few pieces each, so that voices also reach the end of what is read.
AnsiString WriteLongSampleLibrary(const testing_support::TempDir& dir, PlayingSampler& play) {
    const std::filesystem::path folder = dir.path() / "lib" / "a.grp" / "00.i";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 3; ++i) {
        vSample* sample = play.AddSine({.frequency = 110.0 * (i + 1), .frames = 200000,
                                        .keyLow = static_cast<uint8_t>(i * 40),
                                        .keyHigh = static_cast<uint8_t>(i * 40 + 39)});
        const std::string name = "tone" + std::to_string(i) + ",'C-0'-'G-10',0-127,'C-4'.wav";
        EXPECT_TRUE(sample->SaveWave((folder / name).string().c_str()));
    }
    return AnsiString((dir.path() / "lib").string().c_str());
}

uint32_t U32At(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(k)]);
    return value;
}

void PutU32(std::string& bytes, size_t at, uint32_t value) {
    for (size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(value >> (8 * k));
}

// A wave file's bytes with `extra` bytes of silence after its frames and its sizes made to say
// so, as another program lengthens the file: the same frames first. Unchanged when its data is
// not its last chunk.
std::string Lengthened(std::string bytes, uint32_t extra) {
    constexpr size_t kRiffHeader = 12, kChunkHeader = 8;
    for (size_t at = kRiffHeader; at + kChunkHeader <= bytes.size();) {
        const uint32_t size = U32At(bytes, at + 4);
        if (bytes.compare(at, 4, "data") != 0) {
            at += kChunkHeader + size + (size & 1);
            continue;
        }
        if (at + kChunkHeader + size != bytes.size()) break;
        PutU32(bytes, at + 4, size + extra);
        PutU32(bytes, 4, U32At(bytes, 4) + extra);
        return bytes + std::string(extra, '\0');
    }
    return bytes;
}

TEST(SampleHeadEdits, TheWorkerInstallsDataWhileVoicesPlayHeadsAndTheEditorChangesTheSamples) {
    sampler_testing::ScopedConfigHome home;
    PlayingSampler play;
    testing_support::TempDir dir;
    const AnsiString root = WriteLongSampleLibrary(dir, play);
    play.sampler.diskLibrary = true;
    play.instr = nullptr;
    play.sampler.LoadLibraryFolder(root);
    // Each file as it was written: a lengthened one is written anew from it.
    std::map<std::string, std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() / "lib"))
        if (entry.is_regular_file()) written[entry.path().string()] = FileBytes(entry.path());
    EditWhilePlaying(play.sampler, [&](int64_t n) {
        vInstr* instr = play.sampler.ownLibrary->GetInstr(0, 0);
        vSample* sample = instr && instr->samples.GetCount() > 0 ? instr->samples[n % instr->samples.GetCount()] : nullptr;
        switch (n % 9) {
            case 0:
                // Fresh heads; the former instrument's voices end.
                play.sampler.LoadLibraryFolder(root);
                break;
            case 1:
                if (sample) instr->UnloadSample(sample);
                break;
            case 2:
                if (sample) play.sampler.LoadDelayedSample(*instr, *sample);
                break;
            case 3: {
                // Whether it has data, asked as the editor asks: no read installs meanwhile.
                const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
                if (sample && !sample->IsUnloaded())
                    sample->EditData([&] { sample->leftChannel->data[vSample::kGuardCount + 10] = 0.25f; });
                break;
            }
            case 4:
                if (sample && n % 28 == 4) instr->DeleteSample(sample->header.index);
                break;
            case 5:
                // As a piano click asks for the instrument's unread samples.
                if (instr) instr->RequestDelayedSamples();
                break;
            case 6: {
                // As the editor's save reads: the gate held twice and let go between pieces,
                // where the worker starts other reads and the editor unloads samples, the one
                // read among them (its read then gives nothing).
                if (!sample) break;
                int64_t steps = n;
                const vSampleReads::vBetweenPieces between([&] {
                    vSample* changed = instr->samples[++steps % instr->samples.GetCount()];
                    if (steps % 3 == 0) instr->RequestDelayedSamples();
                    else instr->UnloadSample(changed);
                });
                const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
                const bool read = play.sampler.LoadDelayedSample(*instr, *sample);
                EXPECT_TRUE(!read || !sample->IsDelayed());
                break;
            }
            case 7:
                if (!sample || sample->filePath.IsEmpty()) break;
                if (n / 9 % 3 == 0) {
                    // Another program copies the same wave over a file in place, maybe while the
                    // worker reads it: what the read leaves on the sample says so.
                    const std::string file = winpath::ForOpening(play.sampler.ResolveLibraryPath(sample->filePath).c_str());
                    const std::string bytes = FileBytes(file);
                    if (!bytes.empty()) std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
                } else if (n / 9 % 3 == 1) {
                    // Fresh heads of the wave as it was written, then another program lengthens
                    // it by half a second, maybe before or while the worker reads it: a voice on
                    // the head plays on with zone 0 fitted to the new length.
                    const std::string file =
                        winpath::ForOpening(play.sampler.ResolveLibraryPath(sample->filePath).c_str());
                    ASSERT_EQ(written.count(file), 1u) << file;
                    std::ofstream(file, std::ios::binary | std::ios::trunc) << written[file];
                    play.sampler.LoadLibraryFolder(root);
                    std::ofstream(file, std::ios::binary | std::ios::trunc) << Lengthened(written[file], 88200);
                } else {
                    // The editor's save of the waves: each wave written or refused by what the reads
                    // left on it, while the worker reads and leaves that on other samples.
                    instr->wavesModified = 1;
                    play.sampler.SaveInstrToFolder(*instr, true, false);
                    EXPECT_FALSE(vSampleReads::LastReadFailed(*sample)) << "no read of these files fails";
                }
                break;
            default:
                // Voices play on their heads while the worker reads what they asked for.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                if (n % 16 == 9) GetLibJoiner()->WaitForWorker();
        }
    });
}

}  // namespace
