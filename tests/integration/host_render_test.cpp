/*
 * Renders the sine test synth block by block and checks the samples, the clock and the chunks that
 * pass between host and plug-in. Most audio tests turn a note list into a MidiSequence and give it
 * to render, which sends the events, advances the time and hands each finished block to a
 * callback. The callback collects the left output, or the position, for the checks that follow.
 * The last test sends its event and block by hand, so it must call resume itself first.
 */
#include "audio_checks.h"
#include "test_modules.h"

#include "tools/host/event_list.h"
#include "tools/host/host_error.h"
#include "tools/host/note_list.h"
#include "tools/host/plugin_host.h"
#include "tools/host/renderer.h"

#include <gtest/gtest.h>

namespace {

using namespace integration;
using vsthost::MidiSequence;
using vsthost::PluginHost;

// The left output of a render.
std::vector<float> renderLeft(PluginHost& host, const MidiSequence& sequence, double seconds) {
    std::vector<float> left;
    // The length is cut to whole frames: 0.5 s at 44100 Hz gives 22050.
    vsthost::render(host, sequence, static_cast<int64_t>(seconds * host.sampleRate()),
                    [&](const float* const* outputs, VstInt32, VstInt32 frames) {
                        // Each block is appended to the vector, so nothing depends on the output
                        // pointers after the callback returns.
                        left.insert(left.end(), outputs[0], outputs[0] + frames);
                    });
    return left;
}

TEST(HostRender, ANoteSoundsAtItsKeysPitch) {
    struct Case {
        const char* note;
        double hertz;
    };
    const Case cases[] = {{"69:0:0.5", 440.0}, {"60:0:0.5", 261.626}, {"A5:0:0.5", 880.0}, {"C#3:0:0.5", 138.591}};
    for (const Case& c : cases) {
        PluginHost host(kSineSynth, {48000.0, 256});
        const std::vector<float> left = renderLeft(host, vsthost::parseNoteList(c.note), 0.6);
        EXPECT_NEAR(measureFrequency(left, 0, 24000, 48000.0), c.hertz, 0.05) << c.note;
        EXPECT_GT(peak(left), 0.3f);
        // The note off falls on frame 24000 (0.5 s at 48000 Hz), and silence is required from the
        // frame after it.
        EXPECT_EQ(peak(std::vector<float>(left.begin() + 24001, left.end())), 0.0f) << "note off ends " << c.note;
    }
}

TEST(HostRender, EventsArriveAtTheirExactFrame) {
    // Block sizes that put the event in the middle of a block, at its start and in a short last block.
    for (VstInt32 block : {512, 1, 100, 11025}) {
        PluginHost host(kSineSynth, {44100.0, block});
        const std::vector<float> left = renderLeft(host, vsthost::parseNoteList("60:0.25:0.1"), 0.5);
        // The note starts at 0.25 s, frame 11025. With blocks of 512 that is frame 273 of block 21
        // (21 * 512 = 10752); with blocks of 11025 it is the first frame of the second block.
        EXPECT_EQ(firstSound(left), 11025u) << "block " << block;
        // The note off comes at 0.35 s, frame 15435. Only the block of 11025 frames holds both
        // events; the smaller sizes put them into two blocks.
        EXPECT_EQ(host.timeInfoRequests(), block == 11025 ? 1 : 2) << "events only in the blocks with the note";
    }
}

TEST(HostRender, TheHostMovesTimeAlong) {
    PluginHost host(kSineSynth, {48000.0, 480});
    MidiSequence sequence{{}, vsthost::TempoMap(90.0)};
    sequence.tempo.change(4.0, 180.0);
    double lastPosition = -1.0;
    vsthost::render(host, sequence, 48000 * 4, [&](const float* const*, VstInt32, VstInt32) {
        lastPosition = host.timeInfo().samplePos;
    });
    const VstTimeInfo& time = host.timeInfo();
    // The position is that of the start of the last block: 192000 - 480 = 191520, or 3.99 s.
    EXPECT_EQ(lastPosition, 48000.0 * 4 - 480);
    // 4 quarters at 90 BPM take 2.67 s; the 1.32 s left at 180 BPM add 3.96 quarters.
    EXPECT_NEAR(time.ppqPos, 4.0 + (lastPosition / 48000.0 - 4.0 * 60.0 / 90.0) * 3.0, 1e-9);
    EXPECT_EQ(time.tempo, 180.0);
    // The position is just under 8 quarters, so the current bar is the one that began at quarter
    // 4.
    EXPECT_EQ(time.barStartPos, 4.0);
    EXPECT_TRUE(time.flags & kVstTempoValid);
    EXPECT_TRUE(time.flags & kVstTransportPlaying);
}

TEST(HostRender, ChunksRoundTripAndForeignChunksAreRefused) {
    // The chunks outlive the host that made them, so they are restored into a fresh instance and
    // not into one that already holds the value.
    std::vector<uint8_t> bank, program;
    {
        PluginHost host(kSineSynth);
        host.setParameter(0, 0.25f);
        bank = host.getChunk(false);
        program = host.getChunk(true);
    }
    PluginHost host(kSineSynth);
    EXPECT_EQ(host.setChunk(bank, false), 1);
    EXPECT_EQ(host.parameter(0), 0.25f);
    EXPECT_EQ(host.getChunk(false), bank);
    host.setParameter(0, 1.0f);
    EXPECT_EQ(host.setChunk(program, true), 1);
    EXPECT_EQ(host.parameter(0), 0.25f);

    std::vector<uint8_t> truncated(bank.begin(), bank.end() - 1);
    std::vector<uint8_t> wrongTag = bank;
    wrongTag[0] = 'x';
    for (const auto& bad : {truncated, wrongTag, std::vector<uint8_t>{}}) {
        // Set to a value other than the stored 0.25 before each attempt, so that even a partly
        // applied chunk would show.
        host.setParameter(0, 0.5f);
        EXPECT_EQ(host.setChunk(bad, false), 0);
        EXPECT_EQ(host.parameter(0), 0.5f) << "a refused chunk changes nothing";
    }
}

TEST(HostRender, RawEventListsAndChunksPassUnchanged) {
    PluginHost host(kSineSynth, {48000.0, 64});
    host.resume();
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof note;
    note.deltaFrames = 10;
    note.midiData[0] = static_cast<char>(0x90);
    note.midiData[1] = 69;
    note.midiData[2] = 100;
    vsthost::EventList events;
    // The cast works because a MIDI event starts with the same fields as the general event, type
    // and size among them.
    events.addRaw(reinterpret_cast<VstEvent*>(&note));
    EXPECT_EQ(host.processEvents(events.list()), 1);
    float left[64] = {}, right[64] = {};
    float* outputs[] = {left, right};
    // No input array is needed, as this synth declares no inputs.
    host.processBlock(nullptr, outputs, 64);
    // The event carries an offset of 10 frames, so frame 9 is the last silent one.
    EXPECT_EQ(left[9], 0.0f);
    EXPECT_NE(left[10], 0.0f);

    char command[56] = {'c', 'm', 'n', 'd'};
    EXPECT_EQ(host.setChunkRaw(command, -1, false), 0) << "the synth knows no command records";
}

}  // namespace
