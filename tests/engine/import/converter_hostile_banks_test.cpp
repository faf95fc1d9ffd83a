// Damaged and hostile sound banks named by the start-up path of a restored bank: each one is
// imported or refused with the problem in the status text, quickly and within bounded memory,
// and the process lives on.
#include "engine/host_interface/chunks_helpers.h"
#include "engine/host_interface/sampler_fixture.h"

#include "support/cpu_time.h"
#include "support/foreign_files.h"
#include "support/named_pipe.h"
#include "support/riff_bytes.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using BankBytes = std::vector<uint8_t>;
using sampler_testing::ScopedConfigHome;
using namespace testing_support;

// Kept small, and used by the edits below to place offsets just past the sample's end.
constexpr int kBankSampleFrames = 400;

// The name shows up in failure traces, and the flag says whether the bank should load or be
// refused.
struct Bank {
    std::string name;
    BankBytes bytes;
    bool imported;
};

// On Linux this figure is in kilobytes and is a high-water mark that does not fall when memory is
// freed, so only the growth between two calls means something.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Works on a copy, so the good bank can serve as the start for the next edit.
BankBytes Edited(BankBytes bytes, void (*edit)(BankBytes&)) {
    edit(bytes);
    return bytes;
}

// One preset whose instrument plays the one sample in `regions` zones of one key each.
BankBytes Sf2OfRegions(int regions) {
    BankBytes bytes = MakeSf2File({{"Many", 0, 0}}, kBankSampleFrames);
    BankBytes ibag, igen;
    for (int r = 0; r < regions; ++r) {
        // A bag entry holds two 16-bit numbers, low byte first: the index of the zone's first
        // generator and a modulator index of 0. Each zone has two generators, so zone r starts at
        // 2 * r.
        for (int v : {2 * r, 0}) ibag.insert(ibag.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
        // Generator 43 is the key range, with low and high both r % 128, so region 130 plays key
        // 2. Generator 53 names sample 0 and comes last in its zone, as the format demands.
        igen.insert(igen.end(), {43, 0, static_cast<uint8_t>(r % 128), static_cast<uint8_t>(r % 128), 53, 0, 0, 0});
    }
    // The closing bag marks where the last zone's generators end; for 2000 regions it holds 4000,
    // stored as 0xA0, 0x0F. The index has 16 bits, so 2 * regions must stay below 65536.
    ibag.insert(ibag.end(), {static_cast<uint8_t>(2 * regions), static_cast<uint8_t>(2 * regions >> 8), 0, 0});
    igen.insert(igen.end(), {0, 0, 0, 0});
    ReplaceChunkBody(bytes, "ibag", ibag);
    ReplaceChunkBody(bytes, "igen", igen);
    // An instrument record is 22 bytes with its bag index at offset 20. The second record only
    // closes the list, and its index tells the reader how many zones the instrument before it has.
    Put16At(bytes, ChunkBody(bytes, "inst") + 22 + 20, static_cast<uint16_t>(regions));
    return bytes;
}

// Every cut of the file at a chunk's header and at its body's start.
void AddTruncations(const std::string& name, const BankBytes& good, std::vector<Bank>& banks) {
    // A cut at the offset drops the chunk entirely; a cut 8 bytes later keeps its id and size but
    // none of the body they promise.
    for (size_t offset : ChunkOffsets(good))
        for (size_t cut : {offset, offset + 8})
            banks.push_back({name + " cut at " + std::to_string(cut), BankBytes(good.begin(), good.begin() + cut), false});
}

std::vector<Bank> HostileBanks() {
    // Each damaged bank is a good file changed in one place, so a wrong outcome points at the
    // field that was edited.
    const BankBytes sf2 = MakeSf2File({{"Alpha", 0, 0}, {"Beta", 0, 1}}, kBankSampleFrames);
    const BankBytes dls = MakeDlsFile("Organ", 0, 0, false, kBankSampleFrames);
    // Offsets count from a chunk's body; the chunk's own size lies 4 bytes before it, which is how
    // the huge sizes are planted. In phdr, 2 * 38 + 24 is the bag index of the third 38-byte
    // record, the one that closes the list of two presets. Other edits go just over a limit: a
    // sample start of 401 in 400 frames, or a link to sample 9 where there is one.
    std::vector<Bank> banks = {
        {"good.sf2", sf2, true},
        {"good.dls", dls, true},
        {"twelve bytes.sf2", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k'}, false},
        {"4 GB RIFF.sf2", Edited(sf2, [](BankBytes& b) { Put32At(b, 4, 0xFFFFFFF0u); }), false},
        {"4 GB RIFF.dls", Edited(dls, [](BankBytes& b) { Put32At(b, 4, 0xFFFFFFF0u); }), false},
        {"huge smpl.sf2", Edited(sf2, [](BankBytes& b) { Put32At(b, ChunkBody(b, "smpl") - 4, 0xFFFFFF00u); }), false},
        {"huge data.dls", Edited(dls, [](BankBytes& b) { Put32At(b, ChunkBody(b, "data") - 4, 0x7FFFFFFFu); }), false},
        {"preset bag 65535.sf2", Edited(sf2, [](BankBytes& b) { Put16At(b, ChunkBody(b, "phdr") + 2 * 38 + 24, 0xFFFF); }),
         false},
        {"instrument 7.sf2", Edited(sf2, [](BankBytes& b) { Put16At(b, ChunkBody(b, "pgen") + 2, 7); }), false},
        {"sample 9.sf2", Edited(sf2, [](BankBytes& b) { Put16At(b, ChunkBody(b, "igen") + 10, 9); }), false},
        {"rate 0.sf2", Edited(sf2, [](BankBytes& b) { Put32At(b, ChunkBody(b, "shdr") + 36, 0); }), false},
        {"start after end.sf2", Edited(sf2, [](BankBytes& b) { Put32At(b, ChunkBody(b, "shdr") + 20, kBankSampleFrames + 1); }),
         false},
        {"end past data.sf2", Edited(sf2, [](BankBytes& b) { Put32At(b, ChunkBody(b, "shdr") + 24, 1u << 30); }), false},
        {"loop past end.sf2", Edited(sf2, [](BankBytes& b) { Put32At(b, ChunkBody(b, "shdr") + 32, kBankSampleFrames + 8); }),
         false},
        {"0 bits.dls", Edited(dls, [](BankBytes& b) { Put16At(b, ChunkBody(b, "fmt ") + 14, 0); }), false},
        {"0 channels.dls", Edited(dls, [](BankBytes& b) { Put16At(b, ChunkBody(b, "fmt ") + 2, 0); }), false},
        {"2^30 pool entries.dls", Edited(dls, [](BankBytes& b) { Put32At(b, ChunkBody(b, "ptbl") + 4, 1u << 30); }),
         false},
        {"wave link 5.dls", Edited(dls, [](BankBytes& b) { Put32At(b, ChunkBody(b, "wlnk") + 8, 5); }), false},
        {"2^28 loops.dls", Edited(dls, [](BankBytes& b) { Put32At(b, ChunkBody(b, "wsmp") + 16, 1u << 28); }), false},
        {"loop past end.dls", Edited(dls, [](BankBytes& b) { Put32At(b, ChunkBody(b, "wsmp") + 20 + 12, kBankSampleFrames); }),
         false},
        {"4G instruments.dls", Edited(dls, [](BankBytes& b) { Put32At(b, ChunkBody(b, "colh"), 0xFFFFFFFFu); }), false},
        {"4G regions.dls", Edited(dls, [](BankBytes& b) { Put32At(b, ChunkBody(b, "insh"), 0xFFFFFFFFu); }), false},
        {"2000 regions.sf2", Sf2OfRegions(2000), true},
    };
    AddTruncations("sf2", sf2, banks);
    AddTruncations("dls", dls, banks);
    return banks;
}

// The start-up path of a bank restored into the sampler names the file.
void Restore(vSampler& sampler, const std::string& path) {
    // A second sampler carries the path: its saved chunk contains the path block, and setting that
    // chunk on the sampler under test starts the import.
    vSampler source;
    std::strcpy(source.pathBlock.path, path.c_str());
    // Must be set before the chunk, because the import runs inside SetChunk.
    sampler.converterPath = MELBRIX_MODULE;
    chunk_testing::SetChunk(sampler, chunk_testing::GetChunk(source, false), false);
}

struct HostileBank : testing::Test {
    ScopedConfigHome home;
    testing_support::TempDir dir;
};

TEST_F(HostileBank, IsImportedOrRefusedQuicklyWithinBoundedMemory) {
    const long peakBefore = PeakKilobytes();
    int n = 0;
    for (const Bank& bank : HostileBanks()) {
        SCOPED_TRACE(bank.name);
        // The counter gives each bank a file of its own, so the path in the status text can only
        // mean the current one.
        const std::string path = dir.file(std::to_string(n++) + std::filesystem::path(bank.name).extension().string());
        WriteFile(path, bank.bytes);
        // A fresh sampler for each bank keeps instruments and status text of the previous one out
        // of the checks.
        vSampler sampler;
        const double start = CpuSeconds();
        Restore(sampler, path);
        // Processor time is measured and not elapsed time, so a busy machine does not fail the
        // test. The figure includes building the source sampler inside Restore.
        EXPECT_LT(CpuSeconds() - start, 1.0) << "seconds of processor time";
        vInstr* instr = sampler.ownLibrary->GetInstr(0, 0);
        if (bank.imported) {
            EXPECT_TRUE(sampler.statusText.IsEmpty());
            ASSERT_NE(instr, nullptr);
            EXPECT_GE(instr->samples.GetCount(), 1);
        } else {
            // A refusal has to name the full path, and the library must hold no half-read
            // instrument.
            EXPECT_EQ(sampler.statusText.ToAnsiString(), AnsiString(("Problem loading file:" + path).c_str()));
            EXPECT_EQ(instr, nullptr);
        }
    }
    // Far below the gigabytes these files once asked for; the sanitizer's quarantine of
    // freed memory (256 MB) included.
    EXPECT_LT(PeakKilobytes() - peakBefore, 512 * 1024);
}

// A pipe named like a bank: the restore does not open it (which would wait for a writer) and
// says why the library is empty.
TEST_F(HostileBank, APipeNamedLikeABankIsRefusedWithoutBeingOpened) {
    const std::string pipe = dir.file("x.sf2");
    ASSERT_TRUE(MakePipe(pipe));
    vSampler sampler;
    // The pipe has no writer, so opening it for reading in the ordinary way would block the
    // restore.
    EXPECT_TRUE(EndsWithoutWaitingOnPipes([&] { Restore(sampler, pipe); }, {pipe}))
        << "the restore waited on the pipe";
    EXPECT_EQ(sampler.statusText.ToAnsiString(), AnsiString(("Problem loading file:" + pipe).c_str()));
    EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), 0);
}

TEST_F(HostileBank, OneSampleInManyRegionsIsDecodedOnce) {
    const std::string path = dir.file("many.sf2");
    // 2000 regions run through the 128 keys more than fifteen times, so many regions compete for
    // the same key.
    WriteFile(path, Sf2OfRegions(2000));
    vSampler sampler;
    Restore(sampler, path);
    vInstr* instr = sampler.ownLibrary->GetInstr(0, 0);
    ASSERT_NE(instr, nullptr);
    // Four layers of 128 keys take the first 512 regions, each layer one run of the sample.
    EXPECT_EQ(instr->samples.GetCount(), 4);
    // The shared sample keeps its full 400 frames and is not cut up between the regions.
    EXPECT_EQ(instr->samples[0]->GetLength(), kBankSampleFrames);
}

TEST_F(HostileBank, TheGeneralMidiSoundFontOfTheSystemIsImported) {
    const char* path = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    // The bank comes from a system package, so the test is skipped and does not fail where that is
    // absent.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    vSampler sampler;
    Restore(sampler, path);
    EXPECT_TRUE(sampler.statusText.IsEmpty());
    ASSERT_NE(sampler.ownLibrary->GetInstr(0, 0), nullptr);
    // General MIDI defines 128 programs; the lower bound avoids tying the test to the exact
    // contents of the installed bank.
    EXPECT_GE(sampler.ownLibrary->GetInstrCount(), 100);
}

}  // namespace
