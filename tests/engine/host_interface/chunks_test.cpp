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
#include <memory>
#include <string>
#include <thread>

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

// A host may restore the same bank any number of times: each restore replaces the
// instruments at the bank's places, and one at a place of its own stays.
TEST_F(Chunks, RestoringTheSameBankAgainKeepsTheSameState) {
    vSampler sampler;
    AddInstrument(sampler, "Piano", 0, 0, 3000);
    AddInstrument(sampler, "Organ", 3, 5, 1200);
    const std::vector<uint8_t> bank = GetChunk(sampler, false);
    vInstr* own = AddInstrument(sampler, "Own", 1, 1, 100);
    SetChunk(sampler, bank, false);
    const std::vector<uint8_t> settled = GetChunk(sampler, false);
    for (int32_t i = 0; i < 3; ++i) {
        SetChunk(sampler, bank, false);
        EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), 3);
        EXPECT_EQ(GetChunk(sampler, false), settled);
    }
    EXPECT_EQ(sampler.GetProgramInstr(128 + 1), own);
    EXPECT_EQ(sampler.GetProgramInstr(3 * 128 + 5)->GetName(), AnsiString("Organ"));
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
