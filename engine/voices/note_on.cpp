// Note on: the choice of instrument, the key map, legato, the layering of up to five
// samples and the set-up of each voice. Audio thread; allocates nothing.
#include "engine/library/lib_joiner.h"
#include "instruments/live_edit/whole_field.h"
#include "note_pan.h"
#include "pan_command_range.h"
#include "pitch_scale.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/instr_profile.h"
#include "instruments/samples/sample_head.h"
#include "instruments/samples/sample_reads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

constexpr int32_t kMaxLayers = 5;
constexpr int32_t kMinimumFrames = 32;
constexpr int32_t kFullVolumeCommand = 255;  // command 2: the sample's default volume
constexpr int32_t kPreviewCommand = 255;     // command 22: the preview instrument
constexpr double kLegatoGlideSeconds = 0.02;
constexpr float kVelocityRange = 127.0f;
// Semitones from a sample's base note to a key, kept to 64 octaves either way: beyond
// them no rate of a sample fits an int32 nor stays above 0 frames per second.
constexpr int64_t kWidestInterval = 64 * kSemitonesPerOctave;

// Command codes read by note on.
enum : int32_t { kLegato = 1, kVolume = 2, kPan = 3, kChord = 13, kNotePan = 18, kProfile = 22 };

int32_t TruncVelocity(double value) {
    if (!(value > 0.0)) return 0;
    return value >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : static_cast<int32_t>(value);
}

// The samples whose key and velocity ranges hold the note, in table order, at most five
// (with or without data); the list ends with null.
int32_t SelectSamples(vInstr& instr, int32_t key, int32_t velocity, vSample* (&list)[kMaxLayers + 1]) {
    // Before the table is read: the walk reads samples (and asks for the data of those
    // without) that no voice may take, and a thread removing one must wait for this call
    // all the same.
    instr.reach.Mark();
    int32_t count = 0;
    const int32_t tableSize = instr.SampleTableLength();
    for (int32_t i = 0; i < tableSize && count < kMaxLayers; ++i) {
        vSample* sample = instr.GetSample(i);
        if (!sample) continue;
        vSampleHeader& header = sample->header;
        // The editor writes each bound whole while notes play.
        const auto bound = [](uint8_t& b) { return std::atomic_ref<uint8_t>(b).load(std::memory_order_relaxed); };
        if (key < bound(header.keyLow) || key > bound(header.keyHigh)) continue;
        if (velocity < bound(header.velocityLow) || velocity > bound(header.velocityHigh)) continue;
        list[count++] = sample;
    }
    list[count] = nullptr;
    return count;
}

// The instrument at a place of the library, for a bank inside its bank table.
vInstr* InstrumentAt(const vInstrLibrary& library, int32_t bank, int32_t program) {
    if (bank < 0 || bank >= library.GetBankCount()) return nullptr;
    return library.GetInstr(bank, program);
}

// The instrument at a place, marked as reached before the note reads any of it (its header
// first): a thread that takes it out of the table and rewrites it (a program restore) either
// sees the mark and waits for this call, or took it out before the mark, which the second look
// at the table sees.
vInstr* ReachedAt(const vInstrLibrary& library, int32_t bank, int32_t program) {
    vInstr* instr = InstrumentAt(library, bank, program);
    if (!instr) return nullptr;
    instr->reach.Mark();
    return InstrumentAt(library, bank, program) == instr ? instr : nullptr;
}

// The velocity of a voice of the sample: command 2 while pending, else the played one,
// scaled by the sample's volume.
int32_t SampleVelocity(const vWChanel& channel, const vSample& sample, int32_t velocity) {
    const vSampleHeader& header = sample.header;
    const float volume = ReadWhole(header.volume);
    if (!channel.IsPending(kVolume)) return TruncVelocity(static_cast<double>(velocity) * volume);
    const int32_t x = channel.CommandX(kVolume);
    if (x == kFullVolumeCommand)
        return TruncVelocity(static_cast<double>(ReadWhole(header.defaultVolume)) * kVelocityRange * volume);
    return TruncVelocity(static_cast<double>(x) * volume);
}

// The instrument a note plays: the base tone's for tag 10, the preview instrument while
// command 22 asks for it (none while it loads), else the channel's bank and program (once redirected).
vInstr* NoteInstrument(vSampler& sampler, const vWChanel& channel, int32_t tag) {
    if (tag == vWChanel::kBaseToneTag)
        return sampler.baseToneLoading.load(std::memory_order_acquire) ? nullptr : sampler.baseToneInstr.get();
    if (channel.CommandX(kProfile) == kPreviewCommand)
        return sampler.previewLoading.load(std::memory_order_acquire) ? nullptr : sampler.previewInstr.get();
    const vInstrLibrary* active = sampler.activeLibrary.load(std::memory_order_acquire);
    if (!active) return nullptr;
    const vInstrLibrary& library = *active;
    vInstr* instr = ReachedAt(library, channel.bank, channel.program);
    if (instr && instr->header.redirectBank != vInstrHeader::kNoRedirect &&
        instr->header.redirectProgram != vInstrHeader::kNoRedirect)
        instr = ReachedAt(library, instr->header.redirectBank, instr->header.redirectProgram);
    return instr;
}

}  // namespace

WInst* vSampler::NoteOn(vWChanel* channel, int32_t key, vSample* sample, int32_t tag, int32_t velocity) {
    if (!channel || key < 0 || key > 127) return nullptr;
    tag = vWChanel::SlotOf(tag);
    // The base tone sounds once per note, with the note's first call.
    // The editor turns the doubling on and off while notes play.
    const bool doubling = std::atomic_ref<bool>(baseToneDoubling).load(std::memory_order_relaxed);
    if (doubling && tag != vWChanel::kBaseToneTag && !sample)
        NoteOn(channel, key, nullptr, vWChanel::kBaseToneTag, velocity / 2);

    vInstr* instr = NoteInstrument(*this, *channel, tag);
    if (!instr) return nullptr;
    const int32_t mappedKey = std::min<int32_t>(instr->header.keyMap[key], 127);

    if (channel->IsPending(kLegato) && channel->CommandX(kLegato) != 0)
        if (WInst* voice = channel->FindNewestVoice(tag, false)) return ContinueLegato(*voice, mappedKey, velocity);
    if (sample) return StartVoice(*channel, *instr, key, mappedKey, *sample, tag, velocity);

    vSample* samples[kMaxLayers + 1];
    const int32_t count = SelectSamples(*instr, key, velocity, samples);
    const int32_t savedLastKey = channel->lastKey;
    WInst* first = nullptr;
    int32_t lastKeyAfterFirst = savedLastKey;
    for (int32_t i = 0; i < count; ++i) {
        // A sample without data plays its head while the rest is read. Without a head the
        // note asks for the data and waits for it: here, when the host renders ahead and the
        // data comes meanwhile, else in the waiting list (a voice of its own, no layer).
        vSample& layer = *samples[i];
        if (!layer.HasPublishedData() && !layer.PublishedHead() &&
            !(vSampleReads::Request(&layer) && AwaitRead(layer, kHeadNeeded))) {
            AwaitSampleData(*channel, *instr, key, mappedKey, layer, tag, velocity);
            continue;
        }
        // A voice on the listing's head of a whole file ends where the file ended then. A call
        // rendering ahead of real time has the note wait for the stream's first piece, after
        // which zone 0 ends where the file ends now (a voice on a head that holds less waits at
        // its end anyway).
        const vSampleHead* head = layer.PublishedHead();
        if (head && head->Listed() && head->Ready() == head->storedLength && RendersAhead() &&
            vSampleReads::Request(&layer))
            AwaitRead(layer, kLengthKnown);
        if (first) channel->lastKey = savedLastKey;
        WInst* voice = StartVoice(*channel, *instr, key, mappedKey, layer, tag, velocity);
        if (!first) {
            if (!voice) return nullptr;
            first = voice;
            lastKeyAfterFirst = channel->lastKey;
        } else if (voice && first->AddLayerVoice(voice)) {
            voice->layerParent = first;
        }
    }
    channel->lastKey = lastKeyAfterFirst;
    return first;
}

WInst* vSampler::ContinueLegato(WInst& voice, int32_t mappedKey, int32_t velocity) {
    voice.currentKey = mappedKey;
    for (int32_t i = 0; i < voice.layerCount; ++i)
        if (WInst* layer = voice.LayerVoice(i)) layer->currentKey = mappedKey;
    vWChanel& channel = *voice.channel;
    int32_t v = velocity;
    if (channel.IsPending(kVolume) && channel.CommandX(kVolume) == kFullVolumeCommand && voice.sample)
        v = TruncVelocity(static_cast<double>(ReadWhole(voice.sample->header.defaultVolume)) * kVelocityRange *
                          ReadWhole(voice.sample->header.volume));
    const float target = static_cast<float>(v) / kVelocityRange;
    voice.SetGainRamp(target, static_cast<float>((target - voice.gain) / (kLegatoGlideSeconds / tickSeconds)));
    voice.velocity = v;
    channel.effectStamp = blockCounter;
    return &voice;
}

WInst* vSampler::StartVoice(vWChanel& channel, vInstr& instr, int32_t key, int32_t mappedKey, vSample& sample,
                            int32_t tag, int32_t velocity) {
    // A sample without data plays from its head (PlayableFrames is 0 without either), and
    // the rest is asked for.
    if (sample.PlayableFrames() < kMinimumFrames) return nullptr;
    if (!sample.HasPublishedData()) vSampleReads::Request(&sample);
    // The audio threads of every instance playing the library count here.
    std::atomic_ref<int32_t>(sample.usage).fetch_add(1, std::memory_order_relaxed);
    const int32_t v = SampleVelocity(channel, sample, velocity);
    const int32_t index = AllocVoice(&sample);
    if (index < 0) return nullptr;
    WInst& voice = voices.data[index];

    const int32_t length = sample.PlayableFrames();
    voice.zone = sample.FindZone(0);
    const int32_t start = std::clamp(voice.zone ? ReadWhole(voice.zone->record.start) : 0, 0, length - 1);
    voice.phasePosition = static_cast<uint32_t>(start);
    voice.phaseFraction = 0;
    voice.endAtStart = 0;

    if (channel.IsPending(kProfile) || channel.profileChoice < vWChanel::kDefaultProfileChoice) {
        int32_t y = channel.CommandY(kProfile);
        int32_t x = channel.CommandX(kProfile);
        if (y == 0 && channel.profileChoice < vWChanel::kDefaultProfileChoice) {
            y = channel.profileChoice;
            if (!channel.IsPending(kProfile)) x = 0;
        }
        voice.sample = &sample;
        voice.SelectProfileAndZone(&instr, x, y);
    } else {
        voice.sample = &sample;
        voice.SelectProfileAndZone(&instr, 0, ReadWhole(instr.header.defaultProfile));
    }
    BindVoiceCurves(index, &instr, voice.profileIndex);
    SetVoiceKeyState(index, kKeyDown);
    EvaluateVoiceCurves(index);

    voice.Attach(&sample, &channel);
    voice.key = voice.currentKey = mappedKey;
    voice.noteOffKey = key;
    // Effect commands of any instance playing the instrument may change it meanwhile.
    const uint8_t outputIndex = std::atomic_ref<uint8_t>(instr.outputIndex).load(std::memory_order_relaxed);
    voice.outputIndex = std::clamp<int32_t>(static_cast<int8_t>(outputIndex), 0, kOutputCount - 2);
    // A stored base value may lie anywhere in int32: the interval is summed wide.
    const int64_t semitones = std::clamp<int64_t>(
        static_cast<int64_t>(ReadWhole(sample.header.baseValue)) + mappedKey - vSampleHeader::kBaseNoteOrigin,
        -kWidestInterval,
        kWidestInterval);
    const long double rate =
        std::trunc(std::exp2(static_cast<long double>(semitones) / kSemitonesPerOctave) * sample.header.rate);
    voice.rateAtKey = rate > 0.0L && rate < std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(rate) : 0;

    voice.tag = tag;
    channel.voiceSlots.data[vWChanel::SlotOf(tag)] = &voice;
    voiceListDirty = 1;
    voice.velocity = v;

    voice.ResetPlayState();
    voice.layerParent = nullptr;
    voice.chordCount = 0;
    voice.layerCount = 0;
    voice.startStamp = blockCounter;
    voice.tail = 0;
    voice.leftGainNow = voice.rightGainNow = 0.0f;
    voice.leftSlewStep = voice.rightSlewStep = kGainSlewStep;
    voice.leftSlewing = voice.rightSlewing = 1;
    voice.silencing = 0;
    voice.dataHold = WInst::kPlaying;
    voice.lastLeft = voice.lastRight = 0.0f;
    voice.gainTarget = 1.0f;
    voice.gainStep = voice.panStep = 0.0f;
    voice.volumeOffset = voice.volumeOffsetTarget = 0.0f;
    voice.volumeOffsetDelay = 0;
    voice.panOffset = voice.panOffsetTarget = 0.0f;
    voice.resonance = voice.cutoff = 0.0f;
    voice.fade1Position = voice.fade1Target = voice.fade2Position = voice.fade2Target = voice.FullFade();
    voice.fade1Step = voice.fade2Step = 0.0f;
    voice.fade2Delay = 0;
    voice.fade1EndsObject = 0;
    for (vFormStepper* stepper : {&voice.gainStepper, &voice.panStepper, &voice.pitchStepper}) {
        voice.RewindFormStepper(*stepper);
        stepper->step = 0.0f;
    }
    for (float* state : voice.filterState) std::fill_n(state, 8, 0.0f);
    std::fill_n(voice.filterCoefficient, 3, std::numeric_limits<float>::max());

    voice.SetKeyIncrement(mappedKey);
    voice.gain = voice.gainTarget = static_cast<float>(v) * channel.volume / kVelocityRange;
    channel.ClearPending(kVolume);

    const vInstr::vProf* profile = instr.GetProfile(voice.profileIndex);
    const float glideSpeed = profile ? ReadWhole(profile->record.glideSpeed) : 0.0f;
    if ((glideSpeed != 0.0f || channel.portamento != 0.0f) && channel.lastKey != -1) {
        voice.SetKeyIncrement(channel.lastKey);
        voice.key = channel.lastKey;
        const float time = channel.portamento != 0.0f ? channel.portamento : glideSpeed;
        voice.GlideToKey(std::isfinite(time) ? static_cast<int32_t>(std::clamp(time, -1e6f, 1e6f)) : 0, mappedKey);
    }
    channel.lastKey = mappedKey;
    channel.lastVelocity = v;

    if (channel.IsPending(kPan)) channel.ApplyPanCommand(&voice, channel.CommandX(kPan), channel.CommandY(kPan));
    float pan = channel.channelPan;
    if (channel.IsPending(kNotePan)) {
        const int32_t x = channel.CommandX(kNotePan);
        const int32_t y = channel.CommandY(kNotePan);
        if (y != 0 && x == 0) {
            pan = (static_cast<float>(y) / kPanCommandRange + 1.0f) / 2.0f;
        } else if (y == 0 && x != 0) {
            pan = (1.0f - static_cast<float>(x) / kPanCommandRange) / 2.0f;
        } else {
            voice.StartFormStepper(voice.gainStepper, LookupEntry(curveForms[kVolumeForms], std::max(x - 1, 0)),
                                   static_cast<float>(y) * beat32Seconds);
        }
        channel.ClearPending(kNotePan);
    }
    if (vInstr::vProf* panProfile = instr.GetProfile(voice.profileIndex)) pan += NotePanOffset(*panProfile, *this, voice);
    pan = std::isfinite(pan) ? std::clamp(pan, 0.0f, 1.0f) : 0.5f;
    if (sample.header.panMode == vSampleHeader::kPanLeft) pan = 0.0f;
    if (sample.header.panMode == vSampleHeader::kPanRight) pan = 1.0f;
    voice.pan = voice.panTarget = pan;

    if (channel.IsPending(kChord))
        if (const vChordInfo* chord = LookupEntry(chords, channel.CommandX(kChord) - 1)) channel.currentChord = chord;

    if (vLibJoiner* hub = GetLibJoiner();
        onVoiceWatched && hub && onVoiceWatched.object == hub && hub->watchedInstr.load() == &instr)
        onVoiceWatched(&voice);
    return &voice;
}
