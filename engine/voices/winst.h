#pragma once
// WInst: one voice of the pool. The plug-in object owns 1024 of them in a fixed array,
// addresses them by pool index and hands them out and back without allocating. A voice
// carries its own mix state (vWObject) on top of which the renderer reads the sample at a
// 32.32 phase.
//
// The record belongs to the audio thread: other threads never write it. They post what
// must no longer be reached, and the audio thread ends the voices that hold it at the
// start of its next call (audio_readers.h).
#include "wobject.h"

#include <cstdint>
#include <optional>

// One frame in the 32.32 phase: 2^32.
inline constexpr double kPhaseOne = 4294967296.0;
// A voice's gains move towards their targets by this much a sample.
inline constexpr float kGainSlewStep = 0.001f;
// Each repeat fades out over its last 0.15 s (or the whole slice when shorter).
inline constexpr double kRepeatFadeSeconds = 0.15;

class vInstr;
class vVoiceRenderer;
class vSample;
struct vSampleHead;
class vWaveZone;
struct vLoopBounds;
struct vReadGeometry;
struct vWChanel;

struct WInst : vWObject {
    // A note's chord and its further sample layers.
    static constexpr int32_t kMaxChordVoices = 8;
    static constexpr int32_t kMaxLayerVoices = 8;
    // repeatsRemaining when the voice does not repeat.
    static constexpr uint8_t kNoRepeat = 255;

    vSample* sample = nullptr;      // the sample played
    vInstr* instr = nullptr;        // its instrument
    vWaveZone* zone = nullptr;      // its current zone
    vWChanel* channel = nullptr;
    uint16_t poolIndex = 0;
    uint8_t free = 1;               // idle in the pool
    uint8_t endAtStart = 0;         // a voice playing backwards ends at its start
    uint8_t tail = 0;               // left its zones, plays on to the end of the data
    int32_t key = 0;                // the key its pitch slide starts from
    int32_t noteOffKey = 0;         // the played key, before the key map
    int32_t rateAtKey = 0;          // sample frames per second at this key
    int32_t currentKey = 0;         // the mapped key; command 1 glides to it
    int32_t velocity = 0;           // after the sample's volume scaling
    int32_t startStamp = 0;         // block counter at note on
    int32_t tag = 0;                // slot on the channel: 0..8 MIDI, 10 base tone
    int32_t outputIndex = 0;        // left output of its pair
    uint32_t incrementFraction = 0; // step per output sample, 32.32
    uint32_t incrementWhole = 0;
    uint32_t phaseFraction = 0;     // read position in sample frames, 32.32
    uint32_t phasePosition = 0;
    float volumeFactor = 1.0f;      // 0..10, changed by repeats
    float lastLeft = 0.0f;          // last output before gain
    float lastRight = 0.0f;
    float leftGainNow = 0.0f;       // per-sample gain smoothing
    float leftSlewStep = kGainSlewStep;
    uint8_t leftSlewing = 1;
    float rightGainNow = 0.0f;
    float rightSlewStep = kGainSlewStep;
    uint8_t rightSlewing = 1;
    // Its envelope has ended: the output gains fall to 0 over kSilencingSamples, then the
    // voice ends (see Silence).
    uint8_t silencing = 0;
    // Playing from its sample's head, it found the frames it needs next not read yet while
    // the host plays in real time: its gains fall to 0 as they slew while it plays on over
    // what is read (kFading), then its position holds (kHeld) until the frames are there,
    // and its gains rise again as they slew, so neither the stop nor the start clicks.
    // The fall and the rise take kHoldFadeSamples (their slew steps set for them), and a
    // voice keeps twice that far from what is not read.
    enum : uint8_t { kPlaying = 0, kFading = 1, kHeld = 2, kRising = 3 };
    uint8_t dataHold = kPlaying;
    static constexpr int32_t kHoldFadeSamples = 256;
    uint8_t repeatCount = 0;
    uint8_t repeatVolumeCode = 0;
    int32_t sliceStart = 0;
    uint8_t repeatsRemaining = kNoRepeat;
    int32_t sliceLength = 0;
    int32_t startDelay = 0;         // output samples
    int32_t chordCount = 0;
    WInst* chordVoices[kMaxChordVoices] = {};
    int32_t layerCount = 0;
    WInst* layerVoices[kMaxLayerVoices] = {};
    WInst* layerParent = nullptr;   // set on the further layers of a note
    uint32_t curveFlags = 0;        // bits 0..4: volume, pan, pitch, cutoff, resonance curves
    int32_t profileIndex = 0;
    // Changes each time the voice is handed out: a chord or layer entry holds the serial
    // its voice had when the note started, so an entry whose voice went to another note
    // since is recognised as stale.
    uint32_t serial = 0;
    uint32_t chordSerials[kMaxChordVoices] = {};
    uint32_t layerSerials[kMaxLayerVoices] = {};

    // Frames of the sample without its guards (0 without a sample).
    int32_t PlayableLength() const;
    // The sample's rate (0 without a sample).
    int32_t GetSampleRate() const;
    void Attach(vSample* playSample, vWChanel* onChannel);
    // The 32.32 step for a key of the sample at the engine's rate; the pitch slide stops.
    void SetKeyIncrement(int32_t forKey);
    // No repeat, volume factor 1, flags 0, no start delay, the offset steps stopped.
    void ResetPlayState();
    // The profile (index, else the instrument's default) and the zone (1-based number,
    // 0 keeps the current one) with its start, curve flags and filter kind.
    void SelectProfileAndZone(vInstr* instr, int32_t zoneNumber, int32_t profile);
    // Start delay of n thirty-seconds of a beat, in output samples.
    void SetStartDelay(int32_t n);
    // The pitch glides to a key (0: the voice key) in n thirty-seconds of a beat.
    void GlideToKey(int32_t n, int32_t toKey);
    bool IsReleased() const { return (flags & kReleased) != 0; }

    // The tracker host's effect commands on the voice (winst_commands.cpp); times count
    // thirty-seconds of a beat. Audio thread; allocate nothing.
    // The volume offset moves by d * 0.033 up or d * 0.067 down (never below a level of
    // 0) over 0.05 s, after n thirty-seconds.
    void VolumeSlide(int32_t n, int32_t d);
    // The pitch moves by d thirty-seconds, eighths or halves of a unit (by the size of d)
    // over max(n, 1) thirty-seconds.
    void PitchSlide(int32_t n, int32_t d);
    // A pan command: y alone pans to the right half, x alone to the left half; both
    // start (or queue) the tremolo on form x - 1.
    void ApplyPanCommand(int32_t x, int32_t y);
    // The gain stepper on volume form x - 1 over y thirty-seconds; queued while it runs.
    void StartTremolo(int32_t x, int32_t y);
    // The pan glides to target over that many seconds.
    void GlidePan(float target, double seconds);
    // Pitch offset (x - 128) / 127.
    void SetFineTune(int32_t x);
    // Repeats the slice (a beat / y long) y + 1 times, changing the volume by code x.
    void StartRetrigger(int32_t x, int32_t y);
    // Repeats a slice of y + 1 thirty-seconds x times (x = 0: none).
    void StartRepeat(int32_t x, int32_t y);
    // x 0..15 two-pole, 16..31 ladder, resonance from x, cutoff y / 35 up to 1; others nothing.
    void SetFilterCommand(int32_t x, int32_t y);
    // Moves the read position to a frame offset (back by it when playing in reverse).
    void SetSampleOffset(int64_t offset);

    // Samples over which a silencing voice's output falls from its gain to 0; the last
    // sample it sounds is then at most 1/2048 (-66 dB) of that gain.
    static constexpr float kSilencingSamples = 2048.0f;
    // The voice's envelope has ended. Its gains, which lag behind their targets, fall
    // linearly to 0 rather than being cut; the renderer ends the voice once they are 0.
    void Silence();
    // What the voice outputs is silent: both gains are 0.
    bool OutputSilent() const { return leftGainNow == 0.0f && rightGainNow == 0.0f; }

    // Chord and layer entries whose voice still plays this note; null otherwise.
    WInst* ChordVoice(int32_t i) const;
    WInst* LayerVoice(int32_t i) const;
    // Entry i of the chord list (null: empty); ignored outside the list.
    void SetChordVoice(int32_t i, WInst* voice);
    // Appends a layer entry; false when the list is full.
    bool AddLayerVoice(WInst* voice);

    // The renderer (winst_render*.cpp). Audio thread; allocates nothing, takes no lock.
    // Adds n samples of the voice into its output pair of the slice's 32 mix buffers,
    // walking the sample's zones; a voice whose data or region runs out is ended.
    void Render(float** outputs, int32_t n);
    // Render in two halves, for rendering several voices side by side: BeginRender sets
    // the call up and leaves its renderer in `renderer` (false: nothing to render, the call
    // is over); the caller runs the renderer and then hands it to FinishRender. A voice at
    // the end of what its sample's head holds may wait there for the rest
    // (vSampler::AwaitRead), or hold (dataHold).
    bool BeginRender(float** outputs, int32_t frames, std::optional<vVoiceRenderer>& renderer);
    // Whether the call, set up to play from the head, renders: as set up, as a fall to
    // silence over fewer samples (kFits), after a wait for reads (kWaited: set it up again),
    // or not at all (kHolds).
    enum vHeadFit { kFits, kWaited, kHolds };
    vHeadFit FitToHead(const vSampleHead& head, vVoiceRenderer& renderer);
    // Slew steps that take gains from or to these values in kHoldFadeSamples.
    void SetHoldSlew(float left, float right);
    void FinishRender(const vVoiceRenderer& renderer);
    // One read in a forward loop: near the loop's end the window takes its values beyond
    // the end from the loop's start (loop.mode is a forward loop).
    static float InterpolateAcrossLoop(const vReadGeometry& geometry, const vLoopBounds& loop, uint64_t phase);
    // The volume factor after a repeat, changed by a repeat volume code.
    void ApplyRetriggerVolume(int32_t code);

    // The low-pass filter of the voice (filters.cpp): kind 0 two-pole, 1 four-stage
    // ladder, each with this voice as argument; any other kind changes nothing.
    void SetFilterKind(int32_t kind);
    void SetCutoff(float value) { cutoff = value; }
    void SetResonance(float value) { resonance = value; }

    // What the renderer computed in its last call and from what: a call whose inputs are
    // the same takes the results over instead of computing them again.
    struct RenderMemo {
        uint64_t baseIncrement = 0;
        float pitch = 0.0f;
        uint64_t increment = 0;
        vFilterCoefficients routine = nullptr;
        float cutoff = 0.0f;
        float resonance = 0.0f;
        int32_t rate = 0;
        float coefficient[3] = {};
    } renderMemo;
};

// The 32.32 increment raised by a pitch offset in engine units (one unit is two
// semitones); the result never falls below 128 semitones under 1.0.
uint64_t ModulateIncrement(float pitch, uint64_t increment);
