// The channel's effect tick: the tracker host's commands that arrived in a block act on
// the newest voice of each tag (with its chord and layer voices) and on the channel.
// Stored words keep their parameters until the next word of the code; only the codes
// whose mask bits are set act. Audio thread; allocates nothing.
#include "tolvsampler.h"
#include "instruments/live_edit/whole_field.h"
#include "engine/voices/wchanel.h"
#include "instruments/model/instr.h"
#include "instruments/samples/sample.h"
#include "instruments/waves/wave_zone.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// Each value is both the code's bit position in the 32-bit command mask and the key to its stored
// x and y, so 31 is the last that fits.
enum : int32_t {
    kRetrigger = 0,
    kLegato = 1,
    kVolume = 2,
    kPan = 3,
    kChannelPitch = 4,
    kStartDelay = 5,
    kSampleOffset = 6,
    kFineTune = 7,
    kVolumeDown = 8,
    kFilter = 12,
    kRepeat = 14,
    kLongSampleOffset = 15,
    kChannelPanGlide = 16,
    kVoicePanGlide = 17,
    kNotePan = 18,
    kVolumeUp = 19,
    kPitchDown = 20,
    kPitchUp = 21,
    kVibrato = 23,
    kPanbrello = 24,
    kTremolo = 27,
    kOutputPair = 29,
    kPitchCommand = 31,
};

// The order in which the codes act on a voice, and on the channel.
constexpr int32_t kVoiceOrder[] = {kOutputPair,   kVolume,      kVolumeDown, kVolumeUp,  kTremolo,
                                   kPan,          kNotePan,     kVoicePanGlide, kSampleOffset, kLegato,
                                   kVibrato,      kPanbrello,   kPitchUp,    kPitchDown, kRetrigger,
                                   kRepeat,       kStartDelay,  kFineTune,   kFilter,    kLongSampleOffset};
// The order counts: code 31 takes its target from pitchOffset before code 4 overwrites that
// offset. kPan stands in both lists, so one command acts on the voices and on the channel.
constexpr int32_t kChannelOrder[] = {kChannelPanGlide, kPan, kPitchCommand, kChannelPitch};

constexpr int32_t kKeepVolume = 255;     // code 2: the volume note on gave
constexpr float kVolumeSteps = 127.0f;
// Pan and pitch commands: 35 steps make the full swing.
constexpr float kCommandRange = 35.0f;
// Code 31: 35 steps raise or lower the pitch by 16 units.
constexpr float kPitchCommandUnits = 16.0f;
// Code 4: 127 is no change, 127 steps make one unit.
constexpr float kChannelPitchCentre = 127.0f;
constexpr float kChannelPitchSteps = 127.0f;
// Sample offsets: frames per step of x (code 6), of x and y (code 15), of x alone (15).
constexpr int64_t kOffsetStep = 256;
constexpr int64_t kLongOffsetStep = 1024;
// Fade-ins of the sample offsets.
constexpr double kOffsetFadeSeconds = 0.01;
constexpr double kLongOffsetFadeSeconds = 0.02;

// Converts a time to ticks: 0.01 s at a tick of 0.001 s gives 10. A tick length of zero gives no
// fade in place of a division by zero.
float FadeTicks(double seconds, double tickSeconds) {
    return tickSeconds > 0.0 ? static_cast<float>(seconds / tickSeconds) : 0.0f;
}

// Code 5: the start delay, and forwards from the zone's start or backwards from its end.
void SetPlayDirection(WInst& voice, int32_t x, int32_t y) {
    voice.SetStartDelay(x);
    const int32_t length = voice.PlayableLength();
    const int32_t start = voice.zone ? ReadWhole(voice.zone->record.start) : 0;
    const int32_t end = voice.zone ? ReadWhole(voice.zone->record.end) : length - 1;
    int32_t position;
    if (y != 0) {
        voice.flags |= vWObject::kReversePlay | vWObject::kMovingBackwards;
        voice.endAtStart = y == 1 ? 1 : 0;
        position = end;
    } else {
        voice.flags &= ~(vWObject::kReversePlay | vWObject::kMovingBackwards);
        position = start;
    }
    // The inner max keeps the upper bound at 0 or more, so an empty sample starts at 0 and clamp
    // gets a valid range. A zone end of 1200 in a sample of 1000 frames becomes 999.
    voice.phasePosition = static_cast<uint32_t>(std::clamp(position, 0, std::max(length - 1, 0)));
    voice.phaseFraction = 0;
}

}  // namespace

// Voices are served before the channel, and the gains are renewed after both. Clearing the mask at
// the end makes each command act once; left set, it would act again at the next tick. The note pan
// returns to the middle of its 0 to 1 range.
void vWChanel::EffectTick() {
    const uint32_t mask = commandMask;
    for (int32_t tag = 0; tag < kVoiceSlots; ++tag)
        if (voiceSlots.data[tag]) ApplyCommandsToTag(mask, tag);
    ApplyChannelCommands(mask);
    UpdateGains();
    commandMask = 0;
    notePan = 0.5f;
    noteOffHold = 0;
}

// Each loop is bound by the voice's count and by the fixed maximum, and skips empty entries. It
// goes one level deep: layers of a chord voice are not visited from here.
void vWChanel::ApplyCommandsToTag(uint32_t mask, int32_t tag) {
    WInst* voice = FindNewestVoice(tag, false);
    if (!voice) return;
    ApplyVoiceCommands(*voice, mask);
    for (int32_t i = 0; i < voice->chordCount && i < WInst::kMaxChordVoices; ++i)
        if (WInst* chordVoice = voice->ChordVoice(i)) ApplyVoiceCommands(*chordVoice, mask);
    for (int32_t i = 0; i < voice->layerCount && i < WInst::kMaxLayerVoices; ++i)
        if (WInst* layer = voice->LayerVoice(i)) ApplyVoiceCommands(*layer, mask);
}

void vWChanel::ApplyVoiceCommands(WInst& voice, uint32_t mask) {
    if (mask == 0 || !owner) return;
    const double beat = owner->beatSeconds;
    const double tick = owner->tickSeconds;
    for (const int32_t code : kVoiceOrder) {
        if ((mask >> code & 1u) == 0) continue;
        const int32_t x = CommandX(code);
        const int32_t y = CommandY(code);
        switch (code) {
        case kOutputPair:
            // y counts stereo pairs, so y = 3 selects output index 6; a pair past the last output
            // is ignored. The choice is also stored in the instrument, atomically because the
            // field may be read on another thread.
            if (2 * y < vSampler::kOutputCount) {
                voice.outputIndex = 2 * y;
                if (voice.instr)
                    std::atomic_ref<uint8_t>(voice.instr->outputIndex).store(static_cast<uint8_t>(2 * y),
                                                                             std::memory_order_relaxed);
            }
            break;
        case kVolume:
            if (x == kKeepVolume) break;
            // The gain is the product of command, channel and sample volume: x = 64 with volumes
            // 1.0 and 0.5 gives about 0.252. Setting gain and target together leaves no glide
            // between them, and clearing both offsets drops an earlier slide. Slides of the same
            // tick come later in kVoiceOrder and so start from this gain.
            voice.gain = voice.gainTarget = static_cast<float>(x) / kVolumeSteps * volume *
                                            (voice.sample ? ReadWhole(voice.sample->header.volume) : 1.0f);
            voice.volumeOffset = voice.volumeOffsetTarget = 0.0f;
            voice.UpdateGains();
            break;
        case kVolumeDown:
            voice.VolumeSlide(x, -y);
            break;
        case kVolumeUp:
            voice.VolumeSlide(x, y);
            break;
        case kTremolo:
            voice.StartTremolo(x, y);
            break;
        case kPan:
        case kNotePan:
            voice.ApplyPanCommand(x, y);
            break;
        case kVoicePanGlide:
            // x = 0 already means one beat, and y = 35 is a target of 1.0.
            voice.GlidePan(static_cast<float>(y) / kCommandRange, (x + 1) * beat);
            break;
        case kSampleOffset:
            voice.StartFadeIn(FadeTicks(kOffsetFadeSeconds, tick));
            voice.SetSampleOffset(x * kOffsetStep);
            break;
        case kLegato:
            voice.GlideToKey(x, voice.currentKey);
            break;
        case kVibrato:
            voice.StartVibrato(x, y);
            break;
        case kPanbrello:
            voice.StartPanbrello(x, y);
            break;
        case kPitchUp:
            voice.PitchSlide(x, y);
            break;
        case kPitchDown:
            voice.PitchSlide(x, -y);
            break;
        case kRetrigger:
            voice.StartRetrigger(x, y);
            break;
        case kRepeat:
            voice.StartRepeat(x, y);
            break;
        case kStartDelay:
            SetPlayDirection(voice, x, y);
            break;
        case kFineTune:
            voice.SetFineTune(x);
            break;
        case kFilter:
            voice.SetFilterCommand(x, y);
            break;
        case kLongSampleOffset:
            voice.StartFadeIn(FadeTicks(kLongOffsetFadeSeconds, tick));
            // With x = 3, y = 0 gives 4 * 1024 = 4096 frames and y = 1 gives 4 * 256 * 2 = 2048.
            // This code is last in kVoiceOrder, so its offset is set after that of code 6.
            voice.SetSampleOffset(y != 0 ? (x + 1) * kOffsetStep * (y + 1) : (x + 1) * kLongOffsetStep);
            break;
        default:
            break;
        }
    }
}

void vWChanel::ApplyChannelCommands(uint32_t mask) {
    if (!owner) return;
    for (const int32_t code : kChannelOrder) {
        if ((mask >> code & 1u) == 0) continue;
        const int32_t x = CommandX(code);
        const int32_t y = CommandY(code);
        switch (code) {
        case kChannelPanGlide: {
            const float target = static_cast<float>(y) / kCommandRange;
            // Turns x + 1 beats into ticks: x = 1 with a beat of 0.5 s and a tick of 0.01 s makes
            // 100, so a pan going from 0.5 to 1.0 changes by 0.005 per tick.
            const double ticks = (x + 1) * static_cast<double>(owner->beatSeconds) / owner->tickSeconds;
            SetPanRamp(target, ticks > 0.0 ? static_cast<float>((target - pan) / ticks)
                                           : std::numeric_limits<float>::infinity());
            break;
        }
        case kPan:
            ApplyPanCommand(nullptr, x, y);
            break;
        case kPitchCommand:
            PitchCommand(x, y);
            break;
        case kChannelPitch:
            // x = 0 gives -2, 127 gives 0 and 254 gives +2.
            pitchOffset = (2.0f * static_cast<float>(x) - 2.0f * kChannelPitchCentre) / kChannelPitchSteps;
            break;
        default:
            break;
        }
    }
}

// With both values set this is a vibrato, with only y a rise and with only x a fall: x = 7 gives
// 16 * -7 / 35 = -3.2. The change is spread over one beat, so 50 ticks per beat make a step of
// -0.064. Both zero leave the pitch as it is.
void vWChanel::PitchCommand(int32_t x, int32_t y) {
    if (!owner || (x == 0 && y == 0)) return;
    if (x != 0 && y != 0) {
        StartVibrato(x - 1, y);
        return;
    }
    const float change = kPitchCommandUnits * static_cast<float>(x == 0 ? y : -x) / kCommandRange;
    pitchTarget = pitchOffset + change;
    const double ticks = owner->tickSeconds > 0.0 ? owner->beatSeconds / owner->tickSeconds : 0.0;
    // Without a usable tick or beat length the step is infinite but keeps the sign of the change,
    // so it still points toward the target.
    pitchStep = ticks > 0.0 ? static_cast<float>(change / ticks) : std::copysign(std::numeric_limits<float>::infinity(), change);
}
