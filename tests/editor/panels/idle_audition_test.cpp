/*
 * Checks what the editor queues for the audio thread when a note is auditioned, and what a call of
 * EditorIdle does with the host's tempo, the voice counts and the deferred flags. The audition
 * tests compare whole events byte by byte; Queued takes nothing out, so events pile up within a
 * test. The idle tests set the state first, call EditorIdle by hand and read the result from the
 * form or the sampler.
 */
#include <cstring>

#include "editor/form_fixture.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "engine/library/lib_joiner.h"

namespace {

using editor_testing::FormTest;

std::vector<uint8_t> Bytes(const VstMidiEvent& event) {
    std::vector<uint8_t> bytes(sizeof event);
    std::memcpy(bytes.data(), &event, sizeof event);
    return bytes;
}

// The events the editor queued for the audio thread, oldest first.
std::vector<std::vector<uint8_t>> Queued(vSampler& sampler) {
    std::vector<std::vector<uint8_t>> events;
    // The queue is a ring, so the index wraps: with the read position at kEditorQueueSize - 1, the
    // second event lies at index 0.
    const int count = sampler.editorQueueCount.load();
    for (int i = 0; i < count; ++i)
        events.push_back(Bytes(sampler.editorQueue.data[(sampler.editorQueueRead + i) % vSampler::kEditorQueueSize]));
    return events;
}

std::vector<uint8_t> Midi(uint8_t status, uint8_t data1, uint8_t data2) {
    // Bytes not set below stay zero, so a comparison also catches a stray value elsewhere in the
    // event.
    std::vector<uint8_t> bytes(32, 0);
    bytes[0] = 1;
    bytes[4] = 24;
    bytes[24] = status;
    bytes[25] = data1;
    bytes[26] = data2;
    return bytes;
}

TEST_F(FormTest, AuditionQueuesTheCommandBankProgramAndNote) {
    Place(0, 3, "piano", 1);
    Open();
    form->SelectInstrument(3, 0);
    form->CurProf = 2;
    // Both values are cut to seven bits: 200 & 127 is 72 and 300 & 127 is 44, the last two bytes
    // of the note event below.
    form->AuditionNoteOn(200, 300);
    std::vector<uint8_t> command(32, 0);
    command[0] = 129;
    command[2] = 15;
    command[4] = 24;
    command[8] = 22;
    command[10] = 0;  // no active zone in the wave editor
    command[11] = 2;
    const auto events = Queued(sampler);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], command);
    EXPECT_EQ(events[1], Midi(0xBF, 32, 0));
    EXPECT_EQ(events[2], Midi(0xCF, 3, 0));
    EXPECT_EQ(events[3], Midi(0x9F, 72, 44));

    form->AuditionNoteOff(-60, 129);
    EXPECT_EQ(Queued(sampler).back(), Midi(0x8F, static_cast<uint8_t>(-60 & 127), 1)) << "values AND 127";
}

TEST_F(FormTest, WithoutAnInstrumentOnlyTheNoteOffIsQueued) {
    Open();
    form->CurInstr = -1;
    form->AuditionNoteOn(-48, 100);
    EXPECT_TRUE(Queued(sampler).empty());
    form->AuditionNoteOff(48, 0);
    ASSERT_EQ(Queued(sampler).size(), 1u);
    EXPECT_EQ(Queued(sampler)[0], Midi(0x8F, 48, 0));
}

// The host's tempo, asked for by the idle pass: truncated, 0 stands for 180, no answer
// leaves it; a synchronised curve's view gets the new beat.
TEST_F(FormTest, TheIdlePassFollowsTheHostTempo) {
    // The host callback is a plain function pointer, so the lambda can capture nothing and reads
    // its answers from statics; info must also outlive the call, as its address is returned.
    static double hostTempo;
    static bool answers;
    static VstTimeInfo info;
    auto host = [](AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) -> VstIntPtr {
        if (opcode == audioMasterVersion) return 2400;
        if (opcode != audioMasterGetTime || !answers) return 0;
        info = {};
        info.tempo = hostTempo;
        info.flags = kVstTempoValid;
        return reinterpret_cast<VstIntPtr>(&info);
    };
    vSampler hosted(host);
    vInstr* piano = Place(0, 0, "piano", 1);
    form->Sampler = &hosted;
    vParamCurve& curve = *piano->GetProfile(0)->GetCurve(1);
    curve.record.flags = vCurveRecord::kTempoSync;
    curve.record.tempoLock = 0.5f;
    form->Sampler = &sampler;
    Open();
    form->Sampler = &hosted;
    // The lists as if filled from the host's instance, which the idle pass would show else.
    form->FillInstrNames();
    ASSERT_EQ(form->CurveEd->Curve, &curve);

    // The order matters, as the third case expects the 120 stored by the second. In the first, 0.5
    // truncates to 0 and so gives 180.
    const struct {
        bool answers;
        double tempo;
        int stored;
    } cases[] = {{true, 0.5, 180}, {true, 120.9, 120}, {false, 60.0, 120}, {true, 240.0, 240}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tempo);
        answers = c.answers;
        hostTempo = c.tempo;
        form->EditorIdle();
        EXPECT_EQ(hosted.tempo.load(), c.stored);
        EXPECT_FLOAT_EQ(hosted.beatSeconds.load(), 60.0f / c.stored);
        EXPECT_FLOAT_EQ(hosted.beat32Seconds.load(), 60.0f / c.stored * 0.03125f);
        // The quotient is a float widened to double, so the view must hold that rounded value: for
        // 180 it differs from the double 60.0 / 180.
        EXPECT_DOUBLE_EQ(form->CurveEd->BeatLength(), 60.0f / c.stored) << "the synchronised view follows";
    }
    // hosted dies with this test body, so the form is pointed back at the fixture's sampler first.
    form->Sampler = &sampler;
}

TEST_F(FormTest, ThePolyphonyLabelChangesOnlyWithACount) {
    vSampler other;
    Open();
    vLibJoiner* hub = GetLibJoiner();
    ASSERT_NE(hub, nullptr);
    hub->WaitForWorker();  // both instances registered
    sampler.activeVoiceCount = 3;
    other.activeVoiceCount = 7;
    // The label shows this instance's voices over the sum of both: 3 and 3 + 7 here, 3 and 3 + 1
    // at the end.
    form->EditorIdle();
    EXPECT_EQ(std::string(form->lbDebugInfo->Caption().c_str()), "3/10");
    form->lbDebugInfo->SetCaption("kept");
    form->EditorIdle();
    EXPECT_EQ(std::string(form->lbDebugInfo->Caption().c_str()), "kept");
    other.activeVoiceCount = 1;
    form->EditorIdle();
    EXPECT_EQ(std::string(form->lbDebugInfo->Caption().c_str()), "3/4");
    sampler.activeVoiceCount = 0;
    other.activeVoiceCount = 0;
}

// The deferred work is served once per flag.
TEST_F(FormTest, TheIdlePassServesEachDeferredFlagOnce) {
    Place(0, 0, "piano", 1);
    Place(0, 1, "organ", 1);
    Open();
    // Row 2 stands for program 1, so the pass has to open the organ, not the piano.
    form->sgIList->SetRow(2);
    form->NeedOpenInstrRow = true;
    form->NeedRefreshSave = true;
    form->NeedStoreGuiState = true;
    form->NeedZoneLabels = true;
    form->NeedLinkLibrary = true;
    At(0, 1)->bodyModified = 1;
    form->EditorIdle();
    EXPECT_FALSE(form->NeedOpenInstrRow);
    EXPECT_FALSE(form->NeedStoreGuiState);
    EXPECT_FALSE(form->NeedZoneLabels);
    EXPECT_FALSE(form->NeedLinkLibrary);
    EXPECT_EQ(form->GetShownInstr(), At(0, 1)) << "the row was opened";
    EXPECT_TRUE(form->sbSaveChanges->Enabled());
    form->Core->Modified = 1;
    form->EditorIdle();
    EXPECT_EQ(form->Core->Modified, 0);
}

}  // namespace
