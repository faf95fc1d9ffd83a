// The plug-in's state through the host: bank and program chunks taken and restored by the
// command-line host and the host library, parameters and names as a host reads them,
// and two instances of one process linked by the tracker host's commands.
#include "brovanta_session.h"

#include "tools/host/event_list.h"
#include "tools/host/plugin_host.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using namespace integration;
using testing::HasSubstr;
using vsthost::PluginHost;

// The program field of the instrument header in a program chunk.
constexpr size_t kProgramField = 6 + 60;

using BrovantaState = BrovantaSession;

// The chunk passes through a separate process, so nothing of the first load can survive except
// what the chunk itself carries. The size in the report and the saved file are both compared with
// the demo bank.
TEST_F(BrovantaState, ABankComesBackFromTheCommandLineHostByteForByte) {
    const std::string again = dir.file("again.chunk");
    const ToolRun run = Run(kVsthost, {kBrovanta, "--load-chunk", DemoBankFile(), "--save-chunk", again});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Chunk:      " + std::to_string(DemoBank().size()) + " bytes into"));
    EXPECT_EQ(vsthost::readBinaryFile(again), DemoBank());
}

TEST_F(BrovantaState, AProgramComesBackFromTheCommandLineHost) {
    const std::string pluck = dir.file("pluck.chunk"), again = dir.file("again.chunk"), moved = dir.file("moved.chunk");
    // Program 1's chunk is taken from the demo bank first. The two later runs load this one file
    // into different programs, so their results can be compared with it.
    ToolRun run = Run(kVsthost, {kBrovanta, "--load-bank", DemoBankFile(), "--program", "1", "--chunk", "program",
                                 "--save-chunk", pluck});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> saved = vsthost::readBinaryFile(pluck);
    // Besides ruling out an empty chunk, this keeps the later index 66 (6 + 60) inside the vector.
    ASSERT_GT(saved.size(), 220u);

    // Loaded back over the program it came from, the chunk must match in every byte, the place
    // field included.
    run = Run(kVsthost, {kBrovanta, "--load-bank", DemoBankFile(), "--program", "1", "--chunk", "program",
                         "--load-chunk", pluck, "--save-chunk", again});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(vsthost::readBinaryFile(again), saved);

    // Into program 0 it replaces the pad and keeps program 0's place: only that field differs.
    run = Run(kVsthost, {kBrovanta, "--load-bank", DemoBankFile(), "--program", "0", "--chunk", "program",
                         "--load-chunk", pluck, "--save-chunk", moved});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<uint8_t> placed = vsthost::readBinaryFile(moved);
    // Equal sizes are asserted before the indexing below, which would otherwise read past the end
    // of a short chunk.
    ASSERT_EQ(placed.size(), saved.size());
    EXPECT_EQ(placed[kProgramField], 0);
    EXPECT_EQ(saved[kProgramField], 1);
    // With the one expected difference undone, a single comparison proves that no other byte
    // changed.
    placed[kProgramField] = 1;
    EXPECT_EQ(placed, saved);
}

TEST_F(BrovantaState, TheHostSeesParametersProgramsAndOutputs) {
    PluginHost host(kBrovanta);
    // The second argument selects the bank (false) or the current program (true). The program
    // names checked below come from this bank.
    host.setChunk(DemoBank(), false);
    EXPECT_EQ(host.getChunk(false), DemoBank());

    // The padding blanks belong to the names and are compared exactly. The pans start at parameter
    // 2, so the channel is the index less two: 17 gives Ch 15 and 7 gives Ch 05.
    EXPECT_EQ(host.parameterName(0), "  Gain  ");
    EXPECT_EQ(host.parameterLabel(0), "dB");
    EXPECT_EQ(host.parameterDisplay(0), "0.000000");
    EXPECT_EQ(host.parameterName(17), "  Pan Ch 15 ") << "whole: the pans' names differ";
    VstParameterProperties properties{};
    ASSERT_EQ(host.dispatch(effGetParameterProperties, 7, 0, &properties), 1);
    EXPECT_STREQ(properties.label, "  Pan Ch 05 ") << "the whole name for hosts that ask";
    EXPECT_EQ(host.parameterDisplay(2), "Center");
    host.setParameter(2, 0.3f);
    EXPECT_EQ(host.parameterDisplay(2), "L 39%");
    // The value must come back as it was set, not as the whole percentage that the display shows.
    EXPECT_FLOAT_EQ(host.parameter(2), 0.3f);
    host.setParameter(1, 1.0f);
    EXPECT_EQ(host.parameterDisplay(1), "1.00");

    EXPECT_EQ(host.programName(), "Warm Pad");
    host.setProgram(2);
    EXPECT_EQ(host.program(), 2);
    EXPECT_EQ(host.programName(), "Drums");
    // Programs run from 0 to 1663, so 1664 is the first index past the end. It goes through the
    // raw dispatcher and must leave program 2 selected.
    host.dispatch(effSetProgram, 0, 1664);
    EXPECT_EQ(host.program(), 2) << "no such program";
    char name[kVstMaxProgNameLen] = {};
    // Asking for a name by index does not need the program to be selected. Program 2 stays current
    // while 1 and 3 are read.
    EXPECT_EQ(host.dispatch(effGetProgramNameIndexed, 1, 0, name), 1);
    EXPECT_STREQ(name, "Pluck");
    EXPECT_EQ(host.dispatch(effGetProgramNameIndexed, 3, 0, name), 1);
    EXPECT_STREQ(name, "default");

    VstPinProperties pin{};
    // Two pins share an output number: the last pin, 31, gives 31 / 2 + 1 = 16. Pin 32 does not
    // exist and is answered with 0.
    ASSERT_EQ(host.dispatch(effGetOutputProperties, 31, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Out16");
    EXPECT_EQ(host.dispatch(effGetOutputProperties, 32, 0, &pin), 0);
    EXPECT_EQ(host.effectName(), "Brovanta");
    EXPECT_EQ(host.canDo("receiveVstMidiEvent"), 1);
    EXPECT_EQ(host.canDo("sendVstMidiEvent"), 0);
}

// A "cmnd" record of the tracker host.
struct Command {
    // The tag fills bytes 0 to 3, the code is byte 4 and the stamp is a double in bytes 16 to 23.
    // Whatever is not set stays zero.
    explicit Command(uint8_t code) {
        std::memcpy(bytes, "cmnd", 4);
        bytes[4] = code;
    }
    double Stamp() const {
        double stamp;
        // Copied bytewise because the byte array promises no alignment for a double.
        std::memcpy(&stamp, bytes + 16, sizeof stamp);
        return stamp;
    }
    void SetStamp(double stamp) { std::memcpy(bytes + 16, &stamp, sizeof stamp); }
    uint8_t bytes[56] = {};
};

// Peak of output 0 over a second after a note on program 0.
float PlayNote(PluginHost& host, int key) {
    vsthost::EventList events;
    events.add({0x90, static_cast<uint8_t>(key), 110}, 0);
    host.processEvents(events.list());
    const VstInt32 frames = host.blockSize();
    // Each of the 32 outputs gets its own buffer, so sound on another output cannot be mistaken
    // for output 0.
    std::vector<std::vector<float>> buffers(32, std::vector<float>(static_cast<size_t>(frames)));
    std::vector<float*> outputs, inputs(32, nullptr);
    for (auto& b : buffers) outputs.push_back(b.data());
    float peak = 0.0f;
    // Whole blocks are rendered, so the second is rounded up: blocks of 512 frames would give 87
    // of them, 44544 frames.
    for (int32_t done = 0; done < 44100; done += frames) {
        host.processBlock(inputs.data(), outputs.data(), frames);
        for (float s : buffers[0]) {
            // fmax ignores a NaN operand, so a bad sample would vanish from the peak without this
            // check.
            EXPECT_TRUE(std::isfinite(s));
            peak = std::fmax(peak, std::fabs(s));
        }
    }
    // The note is released and one more block rendered so that the note off is taken up before
    // returning. That block does not count towards the peak.
    vsthost::EventList off;
    off.add({0x80, static_cast<uint8_t>(key), 0}, 0);
    host.processEvents(off.list());
    host.processBlock(inputs.data(), outputs.data(), frames);
    return peak;
}

// PlayNote after an idle call until the note sounds (or stays silent) as wanted, for at
// most two seconds: the idle call only posts, the hub's worker links and reads.
float PlayNoteOnceSettled(PluginHost& host, int key, bool sounding) {
    float peak = 0.0f;
    // The sleeps alone add up to two seconds, 400 times 5 ms; rendering comes on top.
    for (int attempt = 0; attempt < 400; ++attempt) {
        host.idle();
        peak = PlayNote(host, key);
        // When silence is wanted, a peak of up to 0.05 ends the loop, and the caller then asks for
        // exactly 0. If the attempts run out, the last peak goes back and the caller's check
        // fails.
        if ((peak > 0.05f) == sounding) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return peak;
}

TEST_F(BrovantaState, TwoInstancesLinkByTheHostsCommands) {
    // Held by pointer so that the owner can be closed while the player lives on.
    auto owner = std::make_unique<PluginHost>(kBrovanta);
    PluginHost player(kBrovanta);
    owner->setChunk(DemoBank(), false);
    owner->resume();
    player.resume();
    EXPECT_EQ(PlayNote(player, 60), 0.0f) << "its own library is empty";

    Command tell(2);
    // The plug-in answers in the record itself: the stamp was zero before the call and identifies
    // the owner afterwards. The size of -1 accompanies a command in place of a byte count.
    EXPECT_EQ(owner->setChunkRaw(tell.bytes, -1, false), 1);
    EXPECT_NE(tell.Stamp(), 0.0);
    Command link(1);
    link.SetStamp(tell.Stamp());
    EXPECT_EQ(player.setChunkRaw(link.bytes, -1, false), 1);
    // The owner's library is a folder: the first note waits for the pad's data.
    EXPECT_GT(PlayNoteOnceSettled(player, 60, true), 0.05f) << "plays the owner's pad";

    // A link command with stamp zero dissolves the link.
    link.SetStamp(0.0);
    player.setChunkRaw(link.bytes, -1, false);
    EXPECT_EQ(PlayNoteOnceSettled(player, 60, false), 0.0f) << "back to its own library";

    link.SetStamp(tell.Stamp());
    player.setChunkRaw(link.bytes, -1, false);
    EXPECT_GT(PlayNoteOnceSettled(player, 60, true), 0.05f);
    // Key 64 is started but neither rendered nor released, so the player still has a note on the
    // owner's library when the owner closes.
    vsthost::EventList events;
    events.add({0x90, 64, 110}, 0);
    player.processEvents(events.list());
    owner.reset();
    // PlayNote is called directly, without the settling loop: the very first block after the
    // owner's end must already be silent.
    EXPECT_EQ(PlayNote(player, 60), 0.0f) << "the owner is gone: its own library again, nothing left playing";
}

}  // namespace
