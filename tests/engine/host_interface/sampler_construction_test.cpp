/*
 * Builds whole plug-in objects and checks the state the constructor leaves, what a voice reset
 * restores and what destruction writes back. The fixture installs an editor factory and a private
 * settings folder before the test body runs, so an instance gets an editor and finds an empty
 * store unless the test changes either first. The order of steps matters in the settings tests: a
 * value has to be planted before an instance is built, because the constructor reads it, and the
 * editor settings can be looked up only after the instance is gone, because the destructor writes
 * them.
 */
#include "editor/veditor.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/host_interface/frm_dummy.h"
#include "engine/rendering/std_res.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_profile.h"
#include "platform/vcl/forms/forms.h"
#include "platform/win/system/registry.h"
#include "sampler_fixture.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

using sampler_testing::FakeHost;
using sampler_testing::ReadSetting;
using sampler_testing::ScopedConfigHome;
using sampler_testing::WriteSetting;

AEffEditor* NewTestEditor(AudioEffect* effect) { return new vEditor(effect); }

// With the editor factory the module installs.
struct SamplerConstruction : testing::Test {
    // The installed factory outlasts the fixture, so the destructor takes it out again; otherwise
    // later tests would build editors too.
    SamplerConstruction() { InstallEditorFactory(NewTestEditor); }
    ~SamplerConstruction() override { InstallEditorFactory(nullptr); }
    // As a fixture member this outlives samplers local to a test body, whose destructors still
    // write settings.
    ScopedConfigHome home;
};

TEST_F(SamplerConstruction, TheEffectRecordCarriesTheDeclaredShape) {
    // The opcode list is static and shared between tests; it is emptied so that the check for the
    // last opcode sees this instance's calls.
    FakeHost::opcodes.clear();
    vSampler sampler(FakeHost::Callback);
    const AEffect* effect = sampler.getAeffect();
    EXPECT_EQ(effect->numInputs, 32);
    EXPECT_EQ(effect->numOutputs, 32);
    EXPECT_EQ(effect->numPrograms, 1664);
    EXPECT_EQ(effect->numParams, 18);
    EXPECT_EQ(effect->flags, effFlagsHasEditor | effFlagsHasVu | effFlagsCanMono | effFlagsCanReplacing |
                                 effFlagsProgramChunks | effFlagsIsSynth);
    // The id is compared both as bytes in memory and as a number. The code built from r, b, d, q
    // has r in its top byte, so a little-endian machine stores it as q, d, b, r.
    char id[4];
    std::memcpy(id, &effect->uniqueID, sizeof id);
    EXPECT_EQ(std::string(id, 4), "qdbr");
    EXPECT_EQ(effect->uniqueID, vstFourCharCode('r', 'b', 'd', 'q'));
    ASSERT_FALSE(FakeHost::opcodes.empty());
    EXPECT_EQ(FakeHost::opcodes.back(), audioMasterNeedIdle) << "idle calls are asked for last";

    ASSERT_NE(sampler.editor, nullptr);
    EXPECT_EQ(sampler.getEditor(), sampler.editor);
    ERect* rect = nullptr;
    EXPECT_EQ(sampler.dispatcher(effEditGetRect, 0, 0, &rect, 0.0f), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 800);
    EXPECT_EQ(rect->bottom - rect->top, 600);
    EXPECT_FALSE(sampler.editor->isOpen());
}

TEST_F(SamplerConstruction, WithoutAnEditorFactoryTheInstanceHasNoEditor) {
    // Takes out the factory the fixture installed. This must precede the construction, which is
    // when the editor is made.
    InstallEditorFactory(nullptr);
    vSampler sampler;
    EXPECT_EQ(sampler.editor, nullptr);
    EXPECT_EQ(sampler.getEditor(), nullptr);
    EXPECT_EQ(sampler.getAeffect()->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    EXPECT_EQ(sampler.dispatcher(effEditGetRect, 0, 0, &rect, 0.0f), 0);
}

TEST_F(SamplerConstruction, PoolsAndTablesGetTheirSizes) {
    vSampler sampler;
    EXPECT_EQ(sampler.voices.count, 1024);
    // Kinds are powers of two: kind 1 gives pool 0 and kind 16 gives pool 4. Values that are no
    // single power in this range, such as 3 or 32, give null.
    for (int32_t kind : {1, 2, 4, 8, 16}) {
        ASSERT_NE(sampler.GetCurveInsts(kind), nullptr) << kind;
        EXPECT_EQ(sampler.GetCurveInsts(kind)->count, 1024) << kind;
    }
    EXPECT_EQ(sampler.GetCurveInsts(1), &sampler.curveInsts[0]);
    EXPECT_EQ(sampler.GetCurveInsts(16), &sampler.curveInsts[4]);
    for (int32_t kind : {0, 3, 32, -1}) EXPECT_EQ(sampler.GetCurveInsts(kind), nullptr) << kind;
    EXPECT_EQ(sampler.channels.count, 16);
    EXPECT_EQ(sampler.activeVoices.count, 1024);
    EXPECT_EQ(sampler.editorQueue.count, 128);
    EXPECT_EQ(sampler.editorQueueCount, 0);
    EXPECT_EQ(sampler.mixBuffers.count, 0);
    EXPECT_EQ(sampler.outputPointers.count, 0);
    EXPECT_EQ(sampler.fadeTable.count, 1000);
    EXPECT_EQ(sampler.chords.count, 36);
    EXPECT_EQ(sampler.resampler->Mode(), 2);
    EXPECT_EQ(sampler.masterGain, 1.0f);
    EXPECT_EQ(sampler.pitchShift, 0.0f);
    EXPECT_EQ(sampler.activeRecorder, nullptr);
    EXPECT_EQ(sampler.recorder.finished, 1);
    // This is the largest 32-bit signed number, so no frame count of that width can pass it.
    EXPECT_EQ(sampler.recorder.fadeStartFrame, 2147483647);
    EXPECT_EQ(sampler.recorder.settings.rootKey, 48);
    EXPECT_TRUE(sampler.editorRefresh);
    EXPECT_EQ(sampler.dummyForm->ownerInstance, &sampler);

    EXPECT_EQ(sampler.bankHeader.size, 292u);
    EXPECT_EQ(std::string(sampler.bankHeader.magic, 4), "qdbr");
    EXPECT_EQ(sampler.bankHeader.linkId, 0.0);
    EXPECT_EQ(sampler.pathBlock.size, 1032u);
    EXPECT_EQ(std::string(sampler.pathBlock.magic, 4), "qdbr");
    EXPECT_STREQ(sampler.pathBlock.path, "");

    // The engine's timing after construction: ticks of 128 samples at 44100 Hz.
    EXPECT_EQ(sampler.tempo, 200);
    EXPECT_EQ(sampler.samplesPerTick, 128);
    // 128 samples at 44100 Hz last about 0.0029 s, which makes the factor about 51.68.
    EXPECT_FLOAT_EQ(sampler.tickFactor, static_cast<float>(0.15 / (128.0 / 44100)));
}

TEST_F(SamplerConstruction, ChannelsStartAtTheirControllerDefaults) {
    vSampler sampler;
    // Both fades start at position 999, the last index of the 1000-entry table, so the gain is
    // that entry multiplied by itself. The centred pan of 0.5 gives both sides the same gain.
    const float full = sampler.fadeTable.data[999];
    for (int32_t i = 0; i < 16; ++i) {
        const vWChanel& channel = sampler.channels.data[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(channel.owner, &sampler);
        EXPECT_EQ(channel.number, i);
        EXPECT_EQ(channel.pan, 0.5f);
        EXPECT_EQ(channel.channelPan, 0.5f);
        EXPECT_EQ(channel.profileChoice, 36);
        EXPECT_EQ(channel.releaseTime, 0.1f);
        EXPECT_EQ(channel.lastKey, -1);
        EXPECT_EQ(channel.voiceSlots.count, vWChanel::kLastTag + 1);
        EXPECT_EQ(channel.fade1Position, 999.0f);
        EXPECT_EQ(channel.fade2Target, 999.0f);
        EXPECT_FLOAT_EQ(channel.leftGain, full * full);
        EXPECT_FLOAT_EQ(channel.rightGain, full * full);
        EXPECT_EQ(channel.commandMask, 0u);
    }
}

TEST_F(SamplerConstruction, AResetPutsEveryVoiceBackIntoThePool) {
    vSampler sampler;
    WInst& used = sampler.voices.data[7];
    used.free = 0;
    used.gain = 0.25f;
    used.fade1Position = 500.0f;
    used.pitchStepper.step = 2.0f;
    // The mark is one past the highest voice in use: voice 7 gives 8.
    sampler.voiceHighWater = 8;
    sampler.tempo = 120;
    sampler.beatSeconds = 0.5f;
    sampler.ResetVoices();

    for (int32_t i = 0; i < 1024; ++i) {
        const WInst& voice = sampler.voices.data[i];
        ASSERT_EQ(voice.poolIndex, i);
        ASSERT_EQ(voice.owner, &sampler);
        ASSERT_EQ(voice.free, 1);
    }
    EXPECT_EQ(used.gain, 1.0f);
    EXPECT_EQ(used.pan, 0.5f);
    EXPECT_EQ(used.fade1Position, 0.0f) << "a reset voice stays silent until its note on";
    EXPECT_FALSE(used.pitchStepper.IsActive());
    EXPECT_EQ(sampler.voiceHighWater, 0);
    EXPECT_EQ(sampler.tempo, 200);
    // The beat length follows the tempo: 60 / 200 is 0.3 s, and a 32nd of that is 0.009375 s.
    EXPECT_EQ(sampler.beatSeconds, 0.3f);
    EXPECT_EQ(sampler.beat32Seconds, 0.009375f);
    // 1024 is one past the last voice index, so no hint names a slot yet.
    for (int32_t hint : sampler.freeSlotHints) EXPECT_EQ(hint, 1024);

    for (float value : sampler.randomTable) {
        ASSERT_GE(value, -0.5f);
        ASSERT_LE(value, 0.5f);
        // Adding 0.5 moves the value into 0 to 1, where rounding to three decimals may change
        // nothing but float error; -0.123 becomes 0.377 and passes.
        ASSERT_NEAR(std::round((value + 0.5) * 1000) / 1000, value + 0.5, 1e-6) << "steps of 1/1000";
    }
    for (int32_t key = 0; key < 128; ++key) {
        // Exact comparison works because multiples of 1/128 have an exact float form. Key 0 gives
        // -0.5 and key 64 gives 0.
        ASSERT_EQ(sampler.rampTable[key], key / 128.0f - 0.5f);
        // The ramp follows the random values in one index range: 254 is key 0 and 381 is key 127.
        // That makes 382 the first index past the end, which answers 0 as -1 does.
        ASSERT_EQ(sampler.PanTableValue(254 + key), sampler.rampTable[key]);
    }
    EXPECT_EQ(sampler.PanTableValue(0), sampler.randomTable[0]);
    EXPECT_EQ(sampler.PanTableValue(-1), 0.0f);
    EXPECT_EQ(sampler.PanTableValue(382), 0.0f);
}

TEST_F(SamplerConstruction, TheApplicationsIdleEventBelongsToTheLastInstanceWhileItLives) {
    // The application object is shared by the whole program, so a handler left by an earlier test
    // is removed first.
    Application->OnIdle = nullptr;
    auto* first = new vSampler(FakeHost::Callback);
    EXPECT_TRUE(static_cast<bool>(Application->OnIdle));
    auto* second = new vSampler(FakeHost::Callback);
    // The older instance goes first while the newer one holds the event; its destructor must leave
    // a handler that is no longer its own.
    delete first;
    EXPECT_TRUE(static_cast<bool>(Application->OnIdle)) << "the last instance built keeps it";
    Application->Idle();
    delete second;
    EXPECT_FALSE(static_cast<bool>(Application->OnIdle)) << "no idle event is left pointing at a freed instance";
    // Idling without a handler has to be harmless too.
    Application->Idle();
}

TEST_F(SamplerConstruction, TheInstanceHasItsLibraryAndTwoWorkingInstruments) {
    vSampler sampler;
    ASSERT_NE(sampler.ownLibrary, nullptr);
    EXPECT_EQ(sampler.activeLibrary, sampler.ownLibrary.get());
    for (const vInstr* instr : {sampler.previewInstr.get(), sampler.baseToneInstr.get()}) {
        ASSERT_NE(instr, nullptr);
        EXPECT_EQ(instr->owner, &sampler);
        ASSERT_NE(instr->GetProfile(0), nullptr);
        EXPECT_EQ(instr->GetProfile(0)->record.GetName(), "main");
    }
    EXPECT_NE(sampler.previewInstr, sampler.baseToneInstr);
}

TEST_F(SamplerConstruction, AnEmptyStoreGivesTheDefaultSettings) {
    vSampler sampler;
    EXPECT_EQ(sampler.formCfg.size, 272);
    EXPECT_EQ(sampler.hardSet.size, 280);
    EXPECT_EQ(sampler.hardSet.tickLength, 128);
    EXPECT_EQ(sampler.hardSet.keyboardPanel, 1);
    EXPECT_EQ(sampler.hardSet.autoLoadInstrument, 1);
    EXPECT_EQ(sampler.hardSet.shiftDownCursor, 1);
    EXPECT_TRUE(std::filesystem::is_directory(home.KeyFolder()));
}

TEST_F(SamplerConstruction, StoredSettingsAreReadAndRefusedOnesFallBack) {
    // 300 bytes exceed the record's 272, so the value is refused. The transfer alone would leave
    // zeros; the constructor then puts the defaults back.
    WriteSetting("BrovantaFormCfg", REG_BINARY, std::vector<uint8_t>(300, 0x41));
    std::vector<uint8_t> hard(100, 0);
    // The low byte of the tick length is the only one that is not zero, so the size at offset 0 is
    // read as 0.
    hard[4] = 64;  // tick length
    WriteSetting("BrovantaHardSet", REG_BINARY, hard);
    {
        vSampler sampler;
        EXPECT_EQ(sampler.formCfg.size, 272) << "a refused editor record gets its defaults again";
        EXPECT_EQ(sampler.formCfg.listPath[0], 0);
        EXPECT_EQ(sampler.hardSet.size, 0) << "offsets 0..99 come from the store";
        EXPECT_EQ(sampler.hardSet.tickLength, 64);
        EXPECT_EQ(sampler.hardSet.keyboardPanel, 1) << "offsets from 100 on keep their defaults";
        EXPECT_EQ(sampler.samplesPerTick, 128) << "the stored tick length counts from the next timing";
    }

    // Text is refused even though it spells a number. Unlike the editor record, this one gets no
    // defaults afterwards.
    WriteSetting("BrovantaHardSet", REG_SZ, {'1', '2', '8', 0});
    vSampler sampler;
    EXPECT_EQ(sampler.hardSet.tickLength, 0) << "a refused hardware record stays zero";
    EXPECT_EQ(sampler.hardSet.keyboardPanel, 0);
    // With a tick length of 0 the timing falls back to 0.002 s: 0.002 * 44100 is 88.2, cut to 88
    // samples.
    sampler.RecalcTiming();
    EXPECT_EQ(sampler.samplesPerTick, 88) << "0.002 s ticks";
}

TEST_F(SamplerConstruction, DestructionWritesOnlyTheEditorSettings) {
    {
        // The inner scope ends the instance, so its destructor has run before the store is read.
        vSampler sampler;
        sampler.formCfg.objectRow = 5;
        std::strcpy(sampler.formCfg.listPath, "lists\\drums.lst");
        sampler.hardSet.tickLength = 64;
    }
    const auto form = ReadSetting("BrovantaFormCfg");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->bytes.size(), 272u);
    EXPECT_EQ(form->bytes[264], 5);
    // The path starts at offset 2, right after the two-byte size, and its terminator ends the
    // string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(form->bytes.data() + 2)), "lists\\drums.lst");
    // The changed tick length is lost here, since the hardware record is stored only through
    // SaveHardSet.
    EXPECT_FALSE(ReadSetting("BrovantaHardSet"));

    vSampler next;
    EXPECT_EQ(next.formCfg.objectRow, 5) << "the next instance reads what the last one left";
}

TEST_F(SamplerConstruction, NoFloatingPointOperationTraps) {
    // Switches on a trap, as a host might have done; the constructor must leave none enabled.
    feenableexcept(FE_DIVBYZERO);
    vSampler sampler;
    EXPECT_EQ(fegetexcept(), 0);
}

}  // namespace
