// Program and bank chunks through the host's chunk calls: what one instance gives, a
// fresh one takes back whole; damaged chunks change nothing; restoring while notes sound
// never leaves a voice on what was replaced.
#include "chunks_helpers.h"
#include "engine/voices/note_fixture.h"
#include "sampler_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace chunk_testing;
using note_testing::NoteOn;
using note_testing::PlayingSampler;
using sampler_testing::ScopedConfigHome;

// Offsets in a program chunk (u16 tag, u32 length, then the instrument header) of the
// header's bank and program.
constexpr size_t kBankField = 6 + 56;
constexpr size_t kProgramField = 6 + 60;

int32_t I32At(const std::vector<uint8_t>& bytes, size_t at) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

struct Chunks : testing::Test {
    ScopedConfigHome home;
};

TEST_F(Chunks, ABankGoesToAFreshInstanceAndComesBackTheSame) {
    auto first = std::make_unique<vSampler>();
    AddInstrument(*first, "Piano", 0, 0, 3000, 0.25f);
    AddInstrument(*first, "Organ", 3, 5, 1200, -0.5f);
    const std::vector<uint8_t> bank = GetChunk(*first, false);
    ASSERT_GT(bank.size(), 1340u);
    const vBankHeader saved = first->bankHeader;
    first.reset();  // a project reopened: the instance that saved it is gone

    vSampler second;
    EXPECT_EQ(SetChunk(second, bank, false), 1) << "a chunk read answers 1";
    EXPECT_EQ(GetChunk(second, false), bank);
    vInstr* organ = second.GetProgramInstr(3 * 128 + 5);
    ASSERT_NE(organ, nullptr);
    EXPECT_EQ(organ->GetName(), AnsiString("Organ"));
    EXPECT_EQ(organ->owner, &second);
    ASSERT_EQ(organ->samples.GetCount(), 1);
    EXPECT_EQ(organ->samples[0]->GetLength(), 1200);
    EXPECT_FLOAT_EQ(organ->samples[0]->leftData[vSample::kGuardCount], -0.5f);
    // The header is the saved one, stamps and library name included: a project restores
    // its links between instances by them.
    EXPECT_EQ(second.bankHeader.instanceId, saved.instanceId);
    EXPECT_STREQ(second.bankHeader.libraryName, saved.libraryName);
    EXPECT_TRUE(second.statusText.IsEmpty()) << "no start-up path to load";
}

// A host may restore the same bank any number of times (an undo of the plug-in's state, a
// bank preset, an A/B compare): each restore leaves exactly the bank's instruments, also where
// the instance held others since, and the next save gives back what was restored.
TEST_F(Chunks, RestoringABankGivesBackExactlyThatBank) {
    vSampler sampler;
    AddInstrument(sampler, "Piano", 0, 0, 3000);
    const std::vector<uint8_t> one = GetChunk(sampler, false);
    AddInstrument(sampler, "Organ", 3, 5, 1200);
    const std::vector<uint8_t> two = GetChunk(sampler, false);
    AddInstrument(sampler, "Own", 1, 1, 100);
    for (const auto* bank : {&two, &two, &one, &two, &one, &one}) {
        ASSERT_EQ(SetChunk(sampler, *bank, false), 1);
        EXPECT_EQ(GetChunk(sampler, false), *bank);
        EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), bank == &one ? 1 : 2);
        EXPECT_EQ(sampler.GetProgramInstr(128 + 1), nullptr);
        EXPECT_EQ(sampler.GetProgramInstr(3 * 128 + 5) != nullptr, bank == &two);
    }
}

// A bank restored into an instance that plays another's library replaces only its own: the
// library it plays keeps its instruments, and a library folder it held keeps every file.
TEST_F(Chunks, ARestoreLeavesTheLinkedLibraryAndTheFolderAlone) {
    // Two banks of one piano, from instances gone before the restores: a restore takes a bank's
    // creation stamp only while no running instance holds it.
    std::vector<uint8_t> bank, leaderBank;
    {
        vSampler source, leaderSource;
        AddInstrument(source, "Piano", 0, 0, 3000);
        AddInstrument(leaderSource, "Piano", 0, 0, 3000);
        bank = GetChunk(source, false);
        leaderBank = GetChunk(leaderSource, false);
    }

    PlayingSampler leader;
    AddInstrument(leader.sampler, "Led", 0, 3, 500);
    vSampler follower;
    AddInstrument(follower, "Followed", 0, 7, 500);
    sampler_testing::LinkLibrary(follower, &leader.sampler);
    ASSERT_EQ(SetChunk(follower, bank, false), 1);
    EXPECT_EQ(follower.ownLibrary->GetInstrCount(), 1);
    EXPECT_EQ(follower.ownLibrary->GetInstr(0, 7), nullptr);
    EXPECT_NE(leader.sampler.ownLibrary->GetInstr(0, 3), nullptr) << "the library it plays";
    EXPECT_EQ(leader.sampler.ownLibrary->GetInstrCount(), 2);

    // The folder library saved, then a bank kept in memory restored over it.
    testing_support::TempDir dir;
    std::strcpy(leader.sampler.pathBlock.path, dir.path().string().c_str());
    leader.sampler.diskLibrary = true;
    leader.instr->bodyModified = 1;
    ASSERT_TRUE(leader.sampler.SaveChanges());
    const auto files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            names.push_back(entry.path().string() + ":" +
                            (entry.is_regular_file() ? std::to_string(entry.file_size()) : std::string("folder")));
        return names;
    };
    const std::vector<std::string> saved = files();
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(SetChunk(leader.sampler, leaderBank, false), 1);
    EXPECT_EQ(GetChunk(leader.sampler, false), leaderBank);
    EXPECT_EQ(files(), saved);
}

// A damaged bank whose instrument names a place outside the table (bank -5 or 200, program
// 128): the restore takes the rest, drops that one and says so, and saves and restores of
// what it took keep their size.
TEST_F(Chunks, AnInstrumentPlacedOutsideTheTableIsDroppedWithAWord) {
    const struct {
        int32_t bank, program;
    } places[] = {{-5, 1}, {200, 1}, {0, 128}};
    for (const auto& place : places) {
        SCOPED_TRACE(std::to_string(place.bank) + ", " + std::to_string(place.program));
        vSampler source;
        AddInstrument(source, "Piano", 0, 0, 3000);
        vInstr* damaged = AddInstrument(source, "Organ", 0, 1, 1200);
        damaged->header.bank = place.bank;
        damaged->header.program = place.program;
        const std::vector<uint8_t> bank = GetChunk(source, false);

        vSampler target;
        ASSERT_EQ(SetChunk(target, bank, false), 1);
        char text[AudioEffectX::kErrorTextBytes] = {};
        AEffect* effect = target.getAeffect();
        effect->dispatcher(effect, effGetErrorText, 0, 0, text, 0.0f);
        EXPECT_STREQ(text,
                     "Problem restoring the bank: 1 instrument placed outside banks 0 to 12, programs 0 to 127, dropped");
        EXPECT_EQ(target.ownLibrary->GetInstrCount(), 1);
        std::vector<uint8_t> saved = GetChunk(target, false);
        ASSERT_LT(saved.size(), bank.size());
        for (int32_t trip = 0; trip < 4; ++trip) {
            ASSERT_EQ(SetChunk(target, saved, false), 1);
            EXPECT_EQ(GetChunk(target, false), saved) << "round trip " << trip;
        }
        text[0] = '\0';
        effect->dispatcher(effect, effGetErrorText, 0, 0, text, 0.0f);
        EXPECT_STREQ(text, "") << "the bank saved again holds no such instrument";
    }
}

TEST_F(Chunks, AProgramChunkReplacesTheCurrentInstrumentWhichKeepsItsPlace) {
    vSampler first;
    AddInstrument(first, "Piano", 0, 0, 3000);
    AddInstrument(first, "Bass", 0, 1, 800, 0.75f);
    first.setProgram(1);
    const std::vector<uint8_t> bass = GetChunk(first, true);
    ASSERT_GT(bass.size(), 220u);
    EXPECT_EQ(I32At(bass, kProgramField), 1);

    vSampler second;
    SetChunk(second, GetChunk(first, false), false);
    second.setProgram(0);
    SetChunk(second, bass, true);
    vInstr* replaced = second.GetProgramInstr(0);
    EXPECT_EQ(replaced->GetName(), AnsiString("Bass"));
    EXPECT_EQ(replaced->samples[0]->GetLength(), 800);

    // Saved again it gives the same bytes but for its place: it stays program 0, so that
    // the bank read back later puts it there and not over the original "Bass".
    std::vector<uint8_t> again = GetChunk(second, true);
    ASSERT_EQ(again.size(), bass.size());
    EXPECT_EQ(I32At(again, kBankField), 0);
    EXPECT_EQ(I32At(again, kProgramField), 0);
    std::memcpy(again.data() + kProgramField, bass.data() + kProgramField, 4);
    EXPECT_EQ(again, bass);

    vSampler third;
    SetChunk(third, GetChunk(second, false), false);
    EXPECT_EQ(third.GetProgramInstr(0)->samples[0]->GetLength(), 800);
    EXPECT_EQ(third.GetProgramInstr(1)->samples[0]->GetLength(), 800);
    EXPECT_EQ(third.GetProgramInstr(1)->GetName(), AnsiString("Bass"));
}

TEST_F(Chunks, AProgramWithoutInstrumentGivesAndTakesNothing) {
    vSampler sampler;
    AddInstrument(sampler, "Piano", 0, 0);
    sampler.setProgram(7);
    EXPECT_TRUE(GetChunk(sampler, true).empty());
    AEffect* effect = sampler.getAeffect();
    void* data = &sampler;
    EXPECT_EQ(effect->dispatcher(effect, effGetChunk, 1, 0, &data, 0.0f), 0);

    sampler.setProgram(0);
    const std::vector<uint8_t> piano = GetChunk(sampler, true);
    sampler.setProgram(7);
    SetChunk(sampler, piano, true);
    EXPECT_EQ(sampler.GetProgramInstr(7), nullptr) << "dropped";
    EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), 1);
}

TEST_F(Chunks, DamagedChunksChangeNothing) {
    vSampler source;
    AddInstrument(source, "Piano", 0, 0);
    const std::vector<uint8_t> bank = GetChunk(source, false);
    const std::vector<uint8_t> program = GetChunk(source, true);

    vSampler target;
    vInstr* kept = AddInstrument(target, "Kept", 0, 0, 500);
    const std::vector<uint8_t> before = GetChunk(target, false);
    const std::vector<uint8_t> truncated(bank.begin(), bank.begin() + static_cast<std::ptrdiff_t>(bank.size() / 2));
    std::vector<uint8_t> inflated = bank;
    inflated[6 + 292 + 6] = 0xFF;  // the instrument header's size field claims far more
    inflated[6 + 292 + 7] = 0xFF;
    const std::vector<std::vector<uint8_t>> bad = {{}, {14, 0, 0, 0, 0, 0, 0}, truncated, inflated, program};
    for (const auto& chunk : bad) {
        EXPECT_EQ(SetChunk(target, chunk, false), 0);
        EXPECT_EQ(GetChunk(target, false), before) << chunk.size();
        EXPECT_EQ(target.GetProgramInstr(0), kept);
    }
    const std::vector<std::vector<uint8_t>> badPrograms = {
        {}, {1, 0}, std::vector<uint8_t>(program.begin(), program.end() - 3), bank};
    for (const auto& chunk : badPrograms) {
        SetChunk(target, chunk, true);
        EXPECT_EQ(kept->GetName(), AnsiString("Kept")) << chunk.size();
        EXPECT_EQ(kept->samples[0]->GetLength(), 500) << chunk.size();
    }
    AEffect* effect = target.getAeffect();
    EXPECT_EQ(effect->dispatcher(effect, effSetChunk, 0, 100, nullptr, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(effect, effSetChunk, 0, -2, const_cast<uint8_t*>(bank.data()), 0.0f), 0);
}

TEST_F(Chunks, RestoringEndsTheVoicesOfWhatIsReplaced) {
    PlayingSampler play;
    play.AddSine({.frames = 44100});
    vSampler source;
    AddInstrument(source, "Other", 0, 0, 4000);
    const std::vector<uint8_t> program = GetChunk(source, true);
    const std::vector<uint8_t> bank = GetChunk(source, false);

    for (const bool preset : {true, false}) {
        play.Send(std::vector<note_testing::Midi>{NoteOn(60)});
        play.Render(256);
        ASSERT_GT(play.SoundingVoices(), 0);
        SetChunk(play.sampler, preset ? program : bank, preset);
        EXPECT_EQ(play.SoundingVoices(), 0) << (preset ? "program" : "bank");
        play.Render(256);  // nothing reads the replaced samples
    }
}

// The host restores state on its own thread while its audio thread plays notes.
TEST_F(Chunks, RestoringWhileTheAudioThreadPlaysIsSafe) {
    PlayingSampler play(44100.0f, 128);
    play.AddSine({.frames = 20000});
    vSampler source;
    AddInstrument(source, "Other", 0, 0, 3000);
    const std::vector<uint8_t> program = GetChunk(source, true);
    const std::vector<uint8_t> bank = GetChunk(source, false);

    std::vector<float*> inputs(vSampler::kInputCount, nullptr);
    std::vector<float*> outputs;
    for (auto& buffer : play.outputs) {
        buffer.assign(128, 0.0f);
        outputs.push_back(buffer.data());
    }
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int32_t block = 0; !done; ++block) {
            if (block % 4 == 0) play.Send(std::vector<note_testing::Midi>{NoteOn(48 + block % 24)});
            play.sampler.processReplacing(inputs.data(), outputs.data(), 128);
        }
    });
    for (int32_t i = 0; i < 40; ++i) {
        SetChunk(play.sampler, program, true);
        if (i % 8 == 0) SetChunk(play.sampler, bank, false);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    done = true;
    audio.join();
    EXPECT_EQ(play.sampler.GetProgramInstr(0)->GetName(), AnsiString("Other"));
}

}  // namespace
