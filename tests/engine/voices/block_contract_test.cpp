// The processing contract hosts rely on, over rates and block sizes: notes across
// blocks, finite outputs without subnormals, rate changes between blocks, and no
// allocation in processEvents or processReplacing once warmed up.
#include "instruments/model/instr_profile.h"
#include "note_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Per thread: the plug-in's worker thread allocates as it likes meanwhile.
thread_local bool countingAllocations = false;
// Shared by the threads, but only one whose own flag is set adds to it. Just the number matters,
// so relaxed order is enough.
std::atomic<int64_t> allocations{0};

void* CountedAllocation(std::size_t size) {
    if (countingAllocations) allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

// These replace the global operators for the whole test program, not just this file; outside a
// probe they merely pass through to malloc.
void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
// The library's nothrow forms (std::stable_sort's buffer) are freed through the ones below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        // CountedAllocation reports failure by throwing, and an exception leaving a noexcept
        // function would end the program, so it is turned into null.
        return CountedAllocation(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Memory from the forms above comes from malloc, so each delete form here must hand it to free;
// the sized ones have no use for the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace note_testing;

// Counts the allocations of the calls made inside it on this thread.
class AllocationProbe {
public:
    // Probes must not overlap: a second one would reset the count of the first, and its end would
    // stop the counting for both.
    AllocationProbe() {
        allocations = 0;
        countingAllocations = true;
    }
    ~AllocationProbe() { countingAllocations = false; }
    int64_t Count() const { return allocations.load(); }
};

// 1.17549435e-38 is the smallest normal float; anything nearer zero, except zero itself, is
// subnormal. NaN and infinity fail the first test.
bool IsClean(float value) { return std::isfinite(value) && (value == 0.0f || std::fabs(value) >= 1.17549435e-38f); }

struct Case {
    float rate;
    int32_t block;
};

class Contract : public testing::TestWithParam<Case> {};

TEST_P(Contract, NotesAcrossBlocksGiveCleanOutputWithoutAllocating) {
    {
        // Without this check, a total of 0 at the end could also mean that the counting does not
        // work. The braces end the probe before the set-up starts to allocate.
        const AllocationProbe probe;
        const auto seen = std::make_unique<int>(1);
        ASSERT_EQ(probe.Count(), 1) << "the probe sees allocations";
    }
    const Case c = GetParam();
    PlayingSampler play(c.rate, c.block);
    // Two samples split the keyboard at key 64, and the notes below run over keys 40 to 89, so
    // both get played.
    vSample* looped = play.AddSine({.frequency = 220.0, .frames = 20000, .keyLow = 0, .keyHigh = 63});
    looped->FindZone(0)->record.loopType = vWaveZoneRecord::kPingPong;
    looped->FindZone(0)->record.loopEnabled = 1;
    looped->FindZone(0)->record.loopStart = 5000;
    play.AddSine({.frames = 3000, .keyLow = 64, .keyHigh = 127});
    play.instr->GetProfile(0)->record.noteFade = 0.05f;

    std::vector<std::vector<float>> buffers(32, std::vector<float>(static_cast<size_t>(c.block)));
    std::vector<float*> outputs;
    for (auto& b : buffers) outputs.push_back(b.data());
    std::vector<float> input(static_cast<size_t>(c.block), 0.125f);
    std::vector<float*> inputs(32, nullptr);
    // Only input 2 has a buffer. Its constant 0.125 is exact in float and can be compared with ==
    // in output 2.
    inputs[2] = input.data();

    std::vector<uint8_t> list(vstEventsSize(8));
    auto* events = reinterpret_cast<VstEvents*>(list.data());
    // The event list ends in an array of pointers whose length varies, so it lives in a byte
    // buffer with room for 8 and is indexed through this pointer.
    auto** entries = reinterpret_cast<VstEvent**>(list.data() + offsetof(VstEvents, events));
    std::vector<VstMidiEvent> midi(8);
    // The pointers are set once; later blocks only overwrite the events they point to. midi must
    // therefore not be resized. A block uses at most 4 of the 8.
    for (size_t i = 0; i < midi.size(); ++i) entries[i] = reinterpret_cast<VstEvent*>(&midi[i]);

    // 44100 / 64 gives 689 blocks; 96000 with blocks of one frame would give 96000 and is cut to
    // 3000.
    const int32_t blocks = std::min(static_cast<int32_t>(c.rate) / c.block, 3000);  // up to a second
    int64_t allocated = 0;
    // The first pass warms up and its allocations are left out of the total; the second repeats
    // the same events and has to add none.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t b = 0; b < blocks; ++b) {
            // Notes start and stop in different blocks; some blocks carry no events.
            events->numEvents = 0;
            if (b % 7 == 0) midi[events->numEvents++] = MidiEvent(NoteOn(40 + b % 50, 100, b % 3));
            // Works out the note started three blocks earlier: block 7 starts key 47 with 7 % 3 =
            // 1, and block 10 ends the same pair.
            if (b % 7 == 3) midi[events->numEvents++] = MidiEvent(NoteOff(40 + (b - 3) % 50, (b - 3) % 3));
            if (b % 11 == 5) midi[events->numEvents++] = MidiEvent({0xE0, 0, static_cast<uint8_t>(b % 128)});
            if (b % 13 == 2) midi[events->numEvents++] = MidiEvent(Control(10, b % 128, b % 3));
            // Made after the events are built, so that only the two sampler calls below are
            // counted.
            const AllocationProbe probe;
            if (events->numEvents) play.sampler.processEvents(events);
            play.sampler.processReplacing(inputs.data(), outputs.data(), c.block);
            if (pass == 1) allocated += probe.Count();
            for (const auto& buffer : buffers)
                for (float value : buffer) ASSERT_TRUE(IsClean(value)) << value << " in block " << b;
            ASSERT_EQ(buffers[2][0], 0.125f) << "the input is part of the mix";
        }
    }
    EXPECT_EQ(allocated, 0);

    // The host changes the rate between blocks.
    play.sampler.suspend();
    // Picks a rate that differs from the case's own: 48000 goes to 96000, while 44100 and 96000 go
    // to 48000.
    play.sampler.setSampleRate(c.rate == 48000.0f ? 96000.0f : 48000.0f);
    play.sampler.resume();
    // One note for each of the two samples. No probe runs from here on; only the output is
    // checked.
    play.Send(std::vector<Midi>{NoteOn(60), NoteOn(70)});
    for (int32_t b = 0; b < 20; ++b) {
        play.sampler.processReplacing(inputs.data(), outputs.data(), c.block);
        for (const auto& buffer : buffers)
            for (float value : buffer) ASSERT_TRUE(IsClean(value));
    }
}

INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, Contract,
                         testing::Values(Case{44100, 64}, Case{44100, 450}, Case{44100, 1024}, Case{48000, 128},
                                         Case{48000, 333}, Case{48000, 512}, Case{96000, 256}, Case{96000, 1024},
                                         Case{96000, 1}),
                         [](const testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique: 44100 with 64 becomes 44100Hz_64.
                             return std::to_string(static_cast<int>(info.param.rate)) + "Hz_" +
                                    std::to_string(info.param.block);
                         });

}  // namespace
