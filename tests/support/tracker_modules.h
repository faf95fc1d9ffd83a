#pragma once
// Tracker modules made from the public descriptions of their formats, for the import tests:
// an extended module ("Extended Module: ", version 1.04), a Scream Tracker 3 module ("SCRM")
// and an Impulse Tracker module ("IMPM"). Each plays nothing of note: one empty pattern.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// 8-bit frames looped from loopStart to the end (no loop when loopStart is negative).
struct TrackerSample {
    std::vector<int8_t> frames;
    int loopStart = 0;
    int finetune = 0;      // extended: -128..127, 1/128 semitone
    int relativeNote = 0;  // extended: semitones
    uint32_t rate = 8363;  // Scream Tracker's C2 speed, Impulse Tracker's C5 speed
};

struct XmInstrument {
    std::string name;
    std::vector<TrackerSample> samples;
    // The sample (index into samples) of each of the 96 notes; notes past its end play 0.
    std::vector<uint8_t> noteSamples;
    int fadeOut = 0;  // 0..4095, per tick out of 32768
    // A volume envelope held at full volume while the key is down (fades apply only with
    // an envelope).
    bool sustained = false;
};

std::vector<uint8_t> MakeXmFile(const std::vector<XmInstrument>& instruments, int bpm = 125);

// An extended module of one instrument whose two samples, a square wave of `frames` frames
// each, play in turn in `runs` runs of keys over its 96 notes.
std::vector<uint8_t> MakeTwoSampleXmFile(int frames, int runs);

std::vector<uint8_t> MakeS3mFile(const std::vector<TrackerSample>& samples);

// An instrument whose keyboard plays `sample` (an index) on every note, transposed by
// `transpose` semitones.
struct ItInstrument {
    int sample = 0;
    int transpose = 0;
};

// Without instruments the module plays its samples directly.
std::vector<uint8_t> MakeItFile(const std::vector<TrackerSample>& samples,
                                const std::vector<ItInstrument>& instruments = {});

}  // namespace testing_support
