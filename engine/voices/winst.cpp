// The voice record's own operations: what note on sets up and the chord and layer lists.
#include "winst.h"
#include "pitch_scale.h"
#include "instruments/live_edit/whole_field.h"

#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_profile.h"
#include "instruments/samples/sample.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

constexpr float kCentsPerSemitone = 100.0f;

// A value truncated towards zero and kept inside int32.
int32_t TruncToInt32(long double value) {
    // The negated comparison also lets a value that is not a number in, which becomes 0. Both
    // limits are tested before the cast because converting an out-of-range floating value to an
    // integer is undefined.
    if (!(value > std::numeric_limits<int32_t>::min())) return value != value ? 0 : std::numeric_limits<int32_t>::min();
    if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t WInst::PlayableLength() const { return sample ? sample->PlayableFrames() : 0; }

int32_t WInst::GetSampleRate() const { return sample ? sample->header.rate : 0; }

// The instrument comes from the sample, so the two cannot disagree after this call, and a null
// sample clears both. The step and read position stay as they were; SetKeyIncrement and
// SelectProfileAndZone read the sample, so they must run after it.
void WInst::Attach(vSample* playSample, vWChanel* onChannel) {
    sample = playSample;
    instr = playSample ? playSample->owner : nullptr;
    channel = onChannel;
}

void WInst::SetKeyIncrement(int32_t forKey) {
    pitchStep = 0.0f;
    pitchOffset = 0.0f;
    // A step of 0 keeps the read position where it is, and the test on the engine's rate also
    // keeps the division below from dividing by 0.
    if (!sample || !owner || owner->sampleRate <= 0) {
        incrementWhole = incrementFraction = 0;
        return;
    }
    const vInstr* instr = sample->owner;
    const long double semitones = static_cast<long double>(ReadWhole(sample->header.baseValue)) + forKey -
                                  vSampleHeader::kBaseNoteOrigin +
                                  static_cast<long double>(sample->header.fineTune / kCentsPerSemitone) +
                                  (instr ? ReadWhole(instr->header.freqShift) : 0.0f) +
                                  ReadWhole(sample->header.freqShift);
    // With the semitones summing to 0, a 22050 Hz sample on a 44100 Hz engine gives half of 2^32,
    // so the whole part is 0 and the fraction 2147483648.
    const long double increment = std::trunc(std::exp2(semitones / kSemitonesPerOctave) * kPhaseOne *
                                             sample->header.rate / owner->sampleRate);
    // A step beyond 2^31 frames per output sample (or a broken header) cannot play.
    const uint64_t step = increment > 0.0L && increment < kPhaseOne * kPhaseOne / 2 ? static_cast<uint64_t>(increment) : 0;
    incrementWhole = static_cast<uint32_t>(step >> 32);
    incrementFraction = static_cast<uint32_t>(step);
}

void WInst::ResetPlayState() {
    repeatsRemaining = kNoRepeat;
    volumeFactor = 1.0f;
    // This also clears the released and reverse-play bits, so flags for a new note must be set
    // after this call. Below, only the steps of the offsets are zeroed; the offsets keep their
    // values.
    flags = 0;
    startDelay = 0;
    volumeOffsetStep = 0.0f;
    panOffsetStep = 0.0f;
    sliceStart = 0;
}

void WInst::SelectProfileAndZone(vInstr* instr, int32_t zoneNumber, int32_t profile) {
    if (!instr) return;
    // The default index is stored without being checked, which is why the profile is looked up
    // again further down and may still be null there.
    profileIndex = instr->GetProfile(profile) ? profile : ReadWhole(instr->header.defaultProfile);
    if (zoneNumber != 0 && sample) {
        vWaveZone* chosen = sample->FindZone(zoneNumber - 1);
        if (!chosen) chosen = sample->FindZone(0);
        zone = chosen;
        const int32_t length = PlayableLength();
        int32_t start = chosen ? ReadWhole(chosen->record.start) : 0;
        if (start < 0) start = 0;
        // The position is unsigned, so a negative start would wrap to a huge frame. With 1000
        // playable frames a start of 1000 becomes 999; with no frames it becomes 0.
        if (start >= length) start = length > 0 ? length - 1 : 0;
        phasePosition = static_cast<uint32_t>(start);
        phaseFraction = 0;
        if (chosen && ReadWhole(chosen->record.loopType) != vWaveZoneRecord::kNoLoop) endAtStart = 0;
    }
    const vInstr::vProf* chosenProfile = instr->GetProfile(profileIndex);
    curveFlags = chosenProfile ? ReadWhole(chosenProfile->record.curveFlags) : 0;
    // Cleared before any choice is made, so a voice reused from the pool does not keep the last
    // note's filter when this profile has neither a cutoff nor a resonance curve, or names an
    // unknown kind.
    filterCoefficients = nullptr;
    filterCoefficientsArgument = nullptr;
    filterProcess = nullptr;
    filterProcessArgument = nullptr;
    if (chosenProfile && (curveFlags & (vInstr::vProf::kCutoff | vInstr::vProf::kResonance)))
        SetFilterKind(ReadWhole(chosenProfile->record.filterKind));
}

void WInst::Silence() {
    // A second call would derive smaller steps from gains already part way down and stretch the
    // fall. From a gain of 0.5 the step is 0.5 / 2048, about 0.00024 a sample.
    if (silencing) return;
    silencing = 1;
    // A step never below the least normal float, which a gain too small to divide would
    // never leave; a gain that is not a number lands on 0 at once whatever the step.
    constexpr float kLeastStep = std::numeric_limits<float>::min();
    leftSlewStep = std::max(std::fabs(leftGainNow) / kSilencingSamples, kLeastStep);
    rightSlewStep = std::max(std::fabs(rightGainNow) / kSilencingSamples, kLeastStep);
    leftSlewing = rightSlewing = 1;
}

void WInst::SetStartDelay(int32_t n) {
    if (!owner) return;
    // With n = 4, beat32Seconds = 0.015625 and rateAtKey = 48000 the delay is 3000. A negative n
    // ends up as 0.
    startDelay = TruncToInt32(static_cast<long double>(n) * owner->beat32Seconds * rateAtKey);
    if (startDelay < 0) startDelay = 0;
}

void WInst::GlideToKey(int32_t n, int32_t toKey) {
    if (!owner) return;
    if (toKey == 0) toKey = key;
    // One unit of pitch offset is two semitones, hence the doubling here and the halving below.
    // From key 60 with offset 0.5 the voice sounds at 61; gliding to 64 gives a distance of 1.5
    // and a target of 2.
    const float from = static_cast<float>(key) + 2.0f * pitchOffset;
    const float distance = (static_cast<float>(toKey) - from) / 2.0f;
    pitchTarget = pitchOffset + distance;
    // A slide still running is left its step, but its target is now the present offset, so the
    // next tick overshoots it, lands on it and stops.
    if (static_cast<float>(toKey) == from) return;
    const double ticks = static_cast<double>(n) * owner->beat32Seconds / owner->tickSeconds;
    pitchStep = ticks > 0.0 ? static_cast<float>(distance / ticks) : std::copysign(std::numeric_limits<float>::infinity(), distance);
}

WInst* WInst::ChordVoice(int32_t i) const {
    if (i < 0 || i >= kMaxChordVoices) return nullptr;
    WInst* voice = chordVoices[i];
    // The free test catches a voice that went back to the pool and still has its old serial; the
    // serial test catches one handed out again since.
    return voice && !voice->free && voice->serial == chordSerials[i] ? voice : nullptr;
}

WInst* WInst::LayerVoice(int32_t i) const {
    if (i < 0 || i >= kMaxLayerVoices) return nullptr;
    WInst* voice = layerVoices[i];
    return voice && !voice->free && voice->serial == layerSerials[i] ? voice : nullptr;
}

void WInst::SetChordVoice(int32_t i, WInst* voice) {
    if (i < 0 || i >= kMaxChordVoices) return;
    chordVoices[i] = voice;
    // The serial is copied now, so the voice must already carry the one for this note. chordCount
    // is not changed here.
    chordSerials[i] = voice ? voice->serial : 0;
}

bool WInst::AddLayerVoice(WInst* voice) {
    // The count is also the next free index, so it is checked at both ends before it is used. A
    // null voice takes up an entry too.
    if (layerCount < 0 || layerCount >= kMaxLayerVoices) return false;
    layerVoices[layerCount] = voice;
    layerSerials[layerCount] = voice ? voice->serial : 0;
    ++layerCount;
    return true;
}
