/*
 * Calls a plug-in the way a host does, through the function pointers of its AEffect record, and
 * checks what reaches the overrides and what comes back. The fixture builds a fresh ProbeEffect
 * for each test and hands it a log and a deleted flag by reference. effClose deletes the instance,
 * so nothing may use effect or record after it, and the flag tells TearDown that nothing is left
 * to free. Calls in the other direction land in HostLog, which is static and therefore reset
 * before the effect is built.
 */
#include "vst_probe_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using vst_test::HostLog;
using vst_test::ProbeEditor;
using vst_test::ProbeEffect;

class VstDispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        HostLog::reset();
        effect = new ProbeEffect(log, deleted);
        record = effect->getAeffect();
    }
    void TearDown() override {
        if (!deleted) delete effect;
    }
    VstIntPtr call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }
    std::vector<std::string> calls() const { return log; }

    std::vector<std::string> log;
    bool deleted = false;
    ProbeEffect* effect = nullptr;
    AEffect* record = nullptr;
};

TEST_F(VstDispatcher, OpcodesReachTheirMethods) {
    char name[] = "Lead";
    char canDo[] = "receiveVstEvents";
    VstEvents events{};
    events.numEvents = 1;
    VstPinProperties pin{};
    void* chunkData = nullptr;
    char chunk[12] = {};

    struct Case {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        void* ptr;
        float opt;
        const char* method;
        VstIntPtr result;
    };
    // index tells the program chunk (1) from the bank (0), and for effSetChunk value carries the
    // size, with -1 passed through unchanged. The results 7 and 4 are the probe's own: its fixed
    // program number and the size of its chunk.
    const Case cases[] = {
        {effOpen, 0, 0, nullptr, 0, "open", 0},
        {effSetProgram, 0, 5, nullptr, 0, "setProgram 5", 0},
        {effGetProgram, 0, 0, nullptr, 0, "getProgram", 7},
        {effSetProgramName, 0, 0, name, 0, "setProgramName Lead", 0},
        {effSetSampleRate, 0, 0, nullptr, 48000.0f, "setSampleRate 48000", 0},
        {effSetBlockSize, 0, 256, nullptr, 0, "setBlockSize 256", 0},
        {effMainsChanged, 0, 1, nullptr, 0, "resume", 0},
        {effMainsChanged, 0, 0, nullptr, 0, "suspend", 0},
        {effGetChunk, 1, 0, &chunkData, 0, "getChunk program", 4},
        {effGetChunk, 0, 0, &chunkData, 0, "getChunk bank", 4},
        {effSetChunk, 0, 12, chunk, 0, "setChunk 12 bank", 1},
        {effSetChunk, 1, -1, chunk, 0, "setChunk -1 program", 1},
        {effProcessEvents, 0, 0, &events, 0, "processEvents 1", 1},
        {effCanBeAutomated, 3, 0, nullptr, 0, "canParameterBeAutomated 3", 1},
        {effGetOutputProperties, 31, 0, &pin, 0, "getOutputProperties 31", 1},
        {effSetBypass, 0, 1, nullptr, 0, "setBypass on", 1},
        {effCanDo, 0, 0, canDo, 0, "canDo receiveVstEvents", 1},
        {effIdle, 0, 0, nullptr, 0, "fxIdle", 0},
        {effSetViewPosition, 10, 20, nullptr, 0, "setViewPosition 10 20", 1},
        // The wire answer is inverted: 0 says the plug-in wants key events.
        {effKeysRequired, 0, 0, nullptr, 0, "keysRequired", 0},
    };
    for (const Case& c : cases) {
        log.clear();
        const VstIntPtr result = call(c.opcode, c.index, c.value, c.ptr, c.opt);
        // The whole log must equal the one line, so an opcode that also called a second override
        // would fail.
        EXPECT_EQ(calls(), std::vector<std::string>{c.method}) << "opcode " << c.opcode;
        EXPECT_EQ(result, c.result) << c.method;
    }
    EXPECT_EQ(chunkData, effect->chunk);
    EXPECT_EQ(call(effGetVstVersion), kVstVersion);
}

TEST_F(VstDispatcher, TextAnswersStayInsideTheHostBuffer) {
    struct Case {
        VstInt32 opcode;
        size_t size;
    };
    // Parameter labels and displays: up to 8 characters and the terminator, as the interface
    // has it; names up to 15, as hosts give them more room.
    const Case cases[] = {{effGetProgramName, 24},        {effGetParamLabel, 9},   {effGetParamDisplay, 9},
                          {effGetParamName, 16},          {effGetEffectName, 32},  {effGetVendorString, 64},
                          {effGetProductString, 64},      {effGetProgramNameIndexed, 24}};
    // Longer than the largest limit, 64. The probe copies all 101 bytes, so the dispatcher has to
    // hand it a buffer of its own and cut the text on the way to the host.
    effect->text = std::string(100, 'x');
    for (const Case& c : cases) {
        char buffer[128];
        // The '#' fill makes stray writes visible; 128 bytes leave room for an uncut text to land
        // inside the test's buffer.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        call(c.opcode, 0, 0, buffer);
        EXPECT_EQ(std::strlen(buffer), c.size - 1) << "opcode " << c.opcode;
        EXPECT_TRUE(std::all_of(buffer + c.size, std::end(buffer), [](char b) { return b == '#'; }))
            << "opcode " << c.opcode << " wrote past its buffer";
    }
}

TEST_F(VstDispatcher, UnansweredTextLeavesTheHostBufferAlone) {
    char buffer[kVstMaxParamStrLen + 1] = "keep";
    // With an empty text the probe's getter writes nothing at all, which must not be taken for an
    // empty answer.
    effect->text.clear();
    call(effGetParamLabel, 5, 0, buffer);
    EXPECT_STREQ(buffer, "keep");

    effect->text = std::string(1, '\0');  // an empty text is an answer
    call(effGetParamLabel, 2, 0, buffer);
    EXPECT_STREQ(buffer, "");
}

TEST_F(VstDispatcher, HostTextsAreReadWithinTheirLimit) {
    // Unterminated: the sanitizer reports any read past the 24 bytes.
    auto name = std::make_unique<char[]>(kVstMaxProgNameLen);
    std::fill_n(name.get(), kVstMaxProgNameLen, 'n');
    // The probe builds a std::string from what it gets, so the dispatcher must pass on a
    // terminated copy of the 24 characters.
    call(effSetProgramName, 0, 0, name.get());
    EXPECT_EQ(calls().back(), "setProgramName " + std::string(kVstMaxProgNameLen, 'n'));
}

TEST_F(VstDispatcher, BadChunkArgumentsAreRefused) {
    char data[4] = {};
    EXPECT_EQ(call(effGetChunk, 0, 0, nullptr), 0);
    EXPECT_EQ(call(effSetChunk, 0, 4, nullptr), 0);
    // -1 is let through in the opcode table above, so the refusal of negative sizes is tried with
    // -2.
    EXPECT_EQ(call(effSetChunk, 0, -2, data), 0);
    // setChunk takes a 32-bit size, so one past INT32_MAX is refused rather than narrowed to a
    // negative number.
    EXPECT_EQ(call(effSetChunk, 0, VstIntPtr{INT32_MAX} + 1, data), 0);
    EXPECT_TRUE(calls().empty());
}

TEST_F(VstDispatcher, NothingEscapesWhenTheOverridesThrow) {
    effect->throwing = true;
    // Serves as whatever structure or text the opcode expects: roomy, aligned, and cleared before
    // each call because an earlier opcode may have written to it.
    alignas(16) char scratch[1024] = {};
    for (VstInt32 opcode = 0; opcode <= effGetNumMidiOutputChannels; ++opcode) {
        // This one deletes the instance, so it has to wait for the end.
        if (opcode == effClose) continue;
        std::fill(std::begin(scratch), std::end(scratch), 0);
        EXPECT_NO_THROW(call(opcode, 0, 1, scratch, 1.0f)) << "opcode " << opcode;
    }

    // Filled with 1 so that the zeros expected below must have been written: a failed block has to
    // come out silent, not with old data.
    float left[8], right[8];
    std::fill(std::begin(left), std::end(left), 1.0f);
    std::fill(std::begin(right), std::end(right), 1.0f);
    float* outputs[2] = {left, right};
    EXPECT_NO_THROW(record->processReplacing(record, nullptr, outputs, 8));
    EXPECT_TRUE(std::all_of(std::begin(left), std::end(left), [](float s) { return s == 0.0f; }));
    EXPECT_TRUE(std::all_of(std::begin(right), std::end(right), [](float s) { return s == 0.0f; }));
    EXPECT_NO_THROW(record->process(record, nullptr, outputs, 8));
    EXPECT_NO_THROW(record->setParameter(record, 0, 0.5f));
    // The probe would answer 0.25; a getter that throws counts as 0.
    EXPECT_EQ(record->getParameter(record, 0), 0.0f);

    EXPECT_NO_THROW(call(effClose));
    EXPECT_TRUE(deleted) << "a failing close still deletes the instance";
}

TEST_F(VstDispatcher, CloseRunsCloseThenDeletesTheInstance) {
    bool editorDeleted = false;
    // The effect takes the editor over and deletes it with itself.
    effect->setEditor(new ProbeEditor(effect, log, editorDeleted));
    EXPECT_EQ(call(effClose), 0);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(editorDeleted);
    EXPECT_EQ(calls(), (std::vector<std::string>{"close", "destroyed"}));
}

TEST_F(VstDispatcher, EditorCallsReachTheEditor) {
    bool editorDeleted = false;
    auto* editor = new ProbeEditor(effect, log, editorDeleted);
    effect->setEditor(editor);

    ERect* rect = nullptr;
    EXPECT_EQ(call(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 800);
    EXPECT_EQ(rect->bottom - rect->top, 600);
    EXPECT_EQ(call(effEditGetRect, 0, 0, nullptr), 0);

    void* parent = reinterpret_cast<void*>(0x4a00007);
    call(effEditOpen, 0, 0, parent);
    EXPECT_EQ(editor->parentWindow(), parent);
    EXPECT_TRUE(editor->isOpen());
    call(effEditIdle);
    // index carries the character, value the virtual key and opt the modifiers: 'a', 3 and 2.0 are
    // logged as 97, 3 and 2.
    EXPECT_EQ(call(effEditKeyDown, 'a', 3, nullptr, 2.0f), 1);
    call(effEditClose);
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(calls(), (std::vector<std::string>{"editor open", "editor idle", "key down 97 3 2"}));
}

TEST_F(VstDispatcher, TheRecordReportsTheDeclaredShape) {
    EXPECT_EQ(record->magic, kEffectMagic);
    EXPECT_EQ(record->object, effect);
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(record->numPrograms, ProbeEffect::kPrograms);
    EXPECT_EQ(record->numParams, ProbeEffect::kParams);
    EXPECT_NE(record->processReplacing, nullptr);
    EXPECT_NE(record->process, nullptr);
    EXPECT_EQ(record->processDoubleReplacing, nullptr);
    EXPECT_EQ(effect->getSampleRate(), 44100.0f);
    EXPECT_EQ(effect->getBlockSize(), 1024);

    bool editorDeleted = false;
    effect->setNumInputs(32);
    effect->setNumOutputs(32);
    effect->setUniqueID(vstFourCharCode('r', 'b', 'd', 'q'));
    effect->hasVu();
    effect->isSynth();
    effect->canMono();
    effect->programsAreChunks();
    effect->canProcessReplacing();
    effect->setEditor(new ProbeEditor(effect, log, editorDeleted));
    EXPECT_EQ(record->numInputs, 32);
    EXPECT_EQ(record->numOutputs, 32);
    // One bit for each call above: 0x1 editor, 0x4 VU, 0x8 mono, 0x10 replacing, 0x20 chunks and
    // 0x100 synth add up to 0x13d.
    EXPECT_EQ(record->flags, 0x13d);
    char idBytes[4];
    std::memcpy(idBytes, &record->uniqueID, 4);
    // The first character goes into the highest byte, so little-endian memory shows the code
    // backwards.
    EXPECT_EQ(std::string(idBytes, 4), "qdbr");
    EXPECT_EQ(call(effGetPlugCategory), kPlugCategSynth);

    ProbeEditor* editor = static_cast<ProbeEditor*>(effect->getEditor());
    // Detaching clears the flag without deleting the editor, so the test has to delete it.
    effect->setEditor(nullptr);
    EXPECT_EQ(record->flags & effFlagsHasEditor, 0);
    delete editor;
}

TEST_F(VstDispatcher, ResumeOfASynthAsksForMidi) {
    call(effMainsChanged, 0, 1);
    EXPECT_EQ(std::count(HostLog::opcodes.begin(), HostLog::opcodes.end(), audioMasterWantMidi), 0);
    effect->isSynth();
    call(effMainsChanged, 0, 1);
    // The list holds a single request although resume ran twice: before isSynth the effect asked
    // for nothing.
    EXPECT_EQ(HostLog::opcodes, std::vector<VstInt32>{audioMasterWantMidi});
    EXPECT_EQ(HostLog::lastValue, 1);
}

TEST_F(VstDispatcher, HostCallsCarryTheirOpcodes) {
    EXPECT_EQ(effect->getTimeInfo(kVstTempoValid), &HostLog::time);
    EXPECT_EQ(HostLog::lastValue, kVstTempoValid);
    effect->needIdle();
    effect->sizeWindow(800, 600);
    EXPECT_EQ(effect->getMasterVersion(), kVstVersion);
    EXPECT_EQ(HostLog::opcodes, (std::vector<VstInt32>{audioMasterGetTime, audioMasterNeedIdle,
                                                       audioMasterSizeWindow, audioMasterVersion}));
}

}  // namespace
