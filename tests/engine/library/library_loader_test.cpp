// Loading a library folder: bank and instrument folders found whatever their case, their
// positions, the instrument files and one sample without data per wave file.
#include "engine/host_interface/chunks_helpers.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/instr_profile.h"
#include "engine/host_interface/sampler_fixture.h"
#include "storage/files/dfile.h"
#include "support/cpu_time.h"
#include "support/named_pipe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct LibraryLoader : testing::Test {
    fs::path Folder(const std::string& relative) {
        const fs::path path = dir.path() / "lib" / relative;
        fs::create_directories(path);
        return path;
    }
    static void Touch(const fs::path& path) { std::ofstream(path) << "not read at load"; }
    static void WriteBody(const fs::path& folder, const char* name, int32_t bank, int32_t program) {
        vInstr instr;
        instr.GetOrCreateProfile(0, "main");
        instr.GetOrCreateProfile(1, "soft");
        instr.SetName(name);
        instr.header.bank = bank;
        instr.header.program = program;
        dFile file;
        ASSERT_EQ(file.Create((folder / "body.qdi").string().c_str(), 0), 0);
        ASSERT_EQ(instr.SaveToFile(file, false), 1);
    }
    void Load() {
        std::strcpy(sampler.pathBlock.path, (dir.path() / "lib").string().c_str());
        sampler.LoadStartupPath();
    }
    vInstr* At(int32_t bank, int32_t program) { return sampler.ownLibrary->GetInstr(bank, program); }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    vSampler sampler;
};

// Pipes named like waves, in an instrument folder and in a bank map: the load reads no head
// from them (opening one waits for a writer) and leaves them out.
TEST_F(LibraryLoader, PipesNamedLikeWavesArePassedOver) {
    const fs::path bank = Folder("a.grp");
    const fs::path pipes[] = {Folder("a.grp/00.i") / "Pipe.wav", bank / "mapped.wav"};
    for (const fs::path& pipe : pipes) ASSERT_TRUE(testing_support::MakePipe(pipe.string()));
    Touch(Folder("a.grp/00.i") / "Keys.wav");
    std::ofstream(bank / "map.txt", std::ios::binary) << "1,mapped.wav,'C-2'-'C-5',0-127,'C-4'\r";
    EXPECT_TRUE(testing_support::EndsWithoutWaitingOnPipes([&] { Load(); }, {pipes[0].string(), pipes[1].string()}))
        << "the load waited on a pipe";
    ASSERT_NE(At(0, 0), nullptr);
    ASSERT_EQ(At(0, 0)->samples.GetCount(), 1);
    EXPECT_EQ(At(0, 0)->samples[0]->GetName(), AnsiString("Keys.wav"));
    ASSERT_NE(At(0, 1), nullptr) << "the map's line makes its instrument";
    EXPECT_EQ(At(0, 1)->samples.GetCount(), 0);
}

TEST_F(LibraryLoader, FoldersGivePositionsWhateverTheirCase) {
    WriteBody(Folder("A.GRP/05.I"), "Grand", 3, 3);
    Touch(Folder("A.GRP/05.I") / "Grand,'C-2'-'C-5',10-100,'C-4'.WAV");
    Touch(Folder("a.grp_files") / "ignored.wav");
    Folder("A.GRP/07.i");  // neither instrument file nor waves
    Folder("b.grp/05.i");
    Folder("notes");
    Touch(dir.path() / "lib" / "c.grp");  // a file named like a bank folder
    Folder("ab.grp/01.i");                 // not a bank letter
    Folder("d.grp/64.i");                  // past the bank half
    Folder("d.grp/x1.i");
    Load();

    EXPECT_TRUE(sampler.diskLibrary);
    EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), 3);
    vInstr* grand = At(0, 5);
    ASSERT_NE(grand, nullptr);
    EXPECT_EQ(grand->GetName(), AnsiString("Grand"));
    EXPECT_EQ(grand->header.bank, 0);  // the folder wins over the instrument file
    EXPECT_EQ(grand->header.program, 5);
    ASSERT_NE(grand->GetProfile(1), nullptr);
    ASSERT_EQ(grand->samples.GetCount(), 1);
    vSample* sample = grand->GetSample(0);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetName(), AnsiString("Grand"));
    EXPECT_EQ(sample->header.keyLow, 24);
    EXPECT_EQ(sample->header.keyHigh, 60);
    EXPECT_EQ(sample->header.velocityLow, 10);
    EXPECT_EQ(sample->header.GetBaseNote(), 48);
    EXPECT_EQ(sample->leftChannel, nullptr);  // no data until it is played
    EXPECT_EQ(sample->filePath, AnsiString("a.grp\\05.i\\grand,'c-2'-'c-5',10-100,'c-4'.wav"));
    EXPECT_EQ(grand->owner, &sampler);

    vInstr* empty = At(0, 7);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetName(), AnsiString("Untitled"));
    ASSERT_NE(empty->GetProfile(0), nullptr);
    EXPECT_EQ(empty->GetProfile(0)->record.GetName(), AnsiString("main"));
    EXPECT_EQ(empty->samples.GetCount(), 0);

    EXPECT_NE(At(0, 69), nullptr);  // 05.i in b.grp
    EXPECT_EQ(At(1, 64), nullptr);
}

TEST_F(LibraryLoader, ABankChunkNamingAFolderLoadsIt) {
    WriteBody(Folder("a.grp/03.i"), "Strings", 0, 0);
    vSampler source;
    std::strcpy(source.pathBlock.path, (dir.path() / "LIB").string().c_str());
    chunk_testing::SetChunk(sampler, chunk_testing::GetChunk(source, false), false);
    EXPECT_TRUE(sampler.diskLibrary);
    ASSERT_NE(At(0, 3), nullptr);
    EXPECT_EQ(At(0, 3)->GetName(), AnsiString("Strings"));
}

TEST_F(LibraryLoader, ALoadReplacesTheLibrary) {
    chunk_testing::AddInstrument(sampler, "Before", 2, 9);
    Folder("a.grp/00.i");
    Load();
    EXPECT_EQ(At(2, 9), nullptr);
    EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), 1);
    // A root that is gone leaves an empty library.
    fs::remove_all(dir.path() / "lib");
    sampler.LoadLibraryFolder((dir.path() / "lib").string().c_str());
    EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), 0);
}

TEST_F(LibraryLoader, BankMapLinesMakeInstruments) {
    const struct {
        const char* bank;
        const char* eol;
        int32_t program;
    } cases[] = {{"a", "\r", 5}, {"B", "\r\n", 69}};
    for (const auto& c : cases) {
        const fs::path bank = Folder(std::string(c.bank) + ".grp");
        Touch(bank / "Piano.WAV");
        std::string map = std::string("5,Piano.WAV,'C-2'-'C-5',0-127,'C-4'") + c.eol + c.eol + "7" + c.eol +
                          "9,../../x.wav,1,2,3" + c.eol + "200,Piano.WAV,1,2,3" + c.eol + "11,Piano.WAV,60,1-2,'C-3'";
        std::ofstream(bank / "map.txt", std::ios::binary) << map;
    }
    Load();
    for (const auto& c : cases) {
        vInstr* instr = At(0, c.program);
        ASSERT_NE(instr, nullptr) << c.bank;
        ASSERT_EQ(instr->samples.GetCount(), 1);
        vSample* sample = instr->GetSample(0);
        EXPECT_EQ(sample->header.keyLow, 24);
        EXPECT_EQ(sample->header.keyHigh, 60);
        EXPECT_EQ(sample->header.GetBaseNote(), 48);
        EXPECT_EQ(sample->GetName(), AnsiString("Piano.WAV"));
        EXPECT_EQ(sample->filePath, AnsiString(c.bank).LowerCase() + ".grp\\piano.wav");
        EXPECT_TRUE(sample->IsUnloaded());
        // A file outside the bank folder is not looked up: the instrument has no sample.
        ASSERT_NE(At(0, c.program + 4), nullptr);
        EXPECT_EQ(At(0, c.program + 4)->samples.GetCount(), 0);
        EXPECT_EQ(At(0, c.program + 6)->GetSample(0)->header.keyLow, 60);
    }
    EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), 6);  // no line of one field, no program 200
}

TEST_F(LibraryLoader, ABankMapOfLineFeedsIsOneLine) {
    std::ofstream(Folder("a.grp") / "map.txt", std::ios::binary) << "5,x.wav,1,2,3\n6,y.wav,1,2,3\n";
    Load();
    EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), 1);
    EXPECT_NE(At(0, 5), nullptr);
}

TEST_F(LibraryLoader, ALargeBankMapLoadsQuicklyAndKeepsOneInstrumentPerPlace) {
    // About a megabyte of lines over the 64 programs of a bank folder: each later line
    // displaces the instrument an earlier one made there, which goes at once.
    const fs::path bank = Folder("a.grp");
    Touch(bank / "tone.wav");
    Folder("a.grp/03.i");  // a folder's instrument is displaced as well
    std::string map;
    constexpr int32_t kLines = 20000;
    for (int32_t i = 0; i < kLines; ++i)
        map += std::to_string(i % 64) + ",tone.wav,'C-0'-'G-10',0-127,'C-" + std::to_string(i % 8) + "',1,1,0.5,0,0\r\n";
    ASSERT_LT(map.size(), size_t{1} << 20);
    std::ofstream(bank / "map.txt", std::ios::binary) << map;

    const double start = CpuSeconds();
    Load();
    EXPECT_LT(CpuSeconds() - start, 5.0) << kLines << " lines, seconds of processor time";
    EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), 64);
    // The last line of each place wins: line 19999 is program 31, root C-7.
    ASSERT_NE(At(0, 31), nullptr);
    ASSERT_EQ(At(0, 31)->samples.GetCount(), 1);
    EXPECT_EQ(At(0, 31)->GetSample(0)->header.GetBaseNote(), 84);
    ASSERT_NE(At(0, 3), nullptr);
    EXPECT_EQ(At(0, 3)->samples.GetCount(), 1) << "the map's instrument, not the folder's";
}

}  // namespace
