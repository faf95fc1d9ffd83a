// Copies of the converter's instruments and samples into the model. Texts from the
// converter are read into buffers of their stated size and always end in a zero here,
// whatever the converter wrote. A layer's key indexes are the played keys 0..127, so a
// run of keys becomes a sample of exactly that key range.
#include "converter/converter_api.h"
#include "engine/host_interface/tolvsampler.h"
#include "sample_runs.h"
#include "value_run.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_profile.h"
#include "instruments/curves/param_curve.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <new>
#include <string>

namespace {

const char kUntitled[] = "Untitled";
constexpr int32_t kKeys = 128;
constexpr int32_t kMaxEnvelopeLoops = 2;
constexpr float kDefaultNoteFade = 0.2f;
constexpr int32_t kDefaultRate = 44100;
constexpr int32_t kGuard = vSample::kGuardCount;

// The buffer starts zeroed, so a fill that writes nothing gives an empty string; one that uses the
// whole buffer loses its last character to the closing zero.
std::string ConverterText(const std::function<void(char*, int32_t)>& fill) {
    char buffer[conv::kNameCapacity] = {};
    fill(buffer, conv::kNameCapacity);
    buffer[conv::kNameCapacity - 1] = '\0';
    return buffer;
}

// Spaces off both ends; '*', ':' and '?' become '_'.
std::string CleanSampleName(std::string name) {
    // A name of spaces only comes back empty, which ImportConvSample turns into "Untitled". "
    // Kick*1 " becomes "Kick_1".
    const size_t begin = name.find_first_not_of(' ');
    if (begin == std::string::npos) return {};
    name = name.substr(begin, name.find_last_not_of(' ') - begin + 1);
    for (char& c : name)
        if (c == '*' || c == ':' || c == '?') c = '_';
    return name;
}

// Clamped before the cast so that a key cannot wrap: -1 becomes 0 and 130 becomes 127.
uint8_t KeyByte(int32_t key) { return static_cast<uint8_t>(std::clamp(key, 0, kKeys - 1)); }

// Replaces one profile curve. kind is the curve's single bit in curveFlags, so the other curves'
// flags stay as they are. The old points go first; without new ones the curve stays empty and its
// loops and tempo fields are not touched.
void CopyEnvelope(vConvEnvelope& env, vParamCurve& curve, vInstr::vProf& profile, int32_t kind, float beatSeconds) {
    if (env.GetFlag(0)) profile.record.curveFlags |= static_cast<uint32_t>(kind);
    else profile.record.curveFlags &= ~static_cast<uint32_t>(kind);
    const int32_t n = env.GetInt(0);
    curve.SetPoints(nullptr, nullptr, 0);
    for (int32_t j = 0; j < n; ++j) {
        double x = 0.0, y = 0.0;
        env.GetPoint(j, x, y);
        curve.InsertPoint(static_cast<float>(x), static_cast<float>(y));
    }
    if (n <= 0) return;
    const int32_t loops = std::min(env.GetInt(1), kMaxEnvelopeLoops);
    for (int32_t k = 0; k < loops; ++k) {
        vConvLoop* loop = env.GetLoop(k);
        if (!loop) continue;
        const float a = loop->GetFloat(0);
        const float b = loop->GetFloat(2);
        const int32_t type = loop->GetInt(1);
        const bool on = loop->GetFlag(0);
        const bool sustain = loop->GetFlag(2);
        // The sustain flag picks both the record bit and the zone, so of two loops of the same
        // kind the later overwrites the earlier. A loop that is off clears its bit but still
        // writes its bounds.
        const uint8_t bit = sustain ? vCurveRecord::kSustain : vCurveRecord::kLoop;
        if (on) curve.record.flags |= bit;
        else curve.record.flags &= static_cast<uint8_t>(~bit);
        vCZone* zone = curve.GetZone(sustain ? vParamCurve::kSustainZone : vParamCurve::kLoopZone);
        if (!zone) continue;
        zone->record.loopType = type;
        zone->record.loopX = a;
        zone->record.endX = b;
    }
    curve.UpdateSustainZones();
    curve.record.flags |= vCurveRecord::kTempoSync;
    curve.record.tempoLock = beatSeconds;
    curve.MarkRevised();
}

// Zones from the converter's loops; zone 0 as PrepareData made it when none is used.
void CopyLoops(vConvSample& source, vSample& sample) {
    // Exactly two loops are treated as a pair and may trade places; any other count maps loop i to
    // zone i.
    const int32_t count = source.GetInt(0);
    if (count == 2) {
        vConvLoop* lp[2] = {source.GetLoop(0), source.GetLoop(1)};
        int32_t start[2] = {}, end[2] = {}, type[2] = {};
        for (int i = 0; i < 2; ++i) {
            if (!lp[i]) continue;
            start[i] = lp[i]->GetInt(2);
            end[i] = lp[i]->GetInt(4);
            type[i] = lp[i]->GetInt(1);
        }
        // A loop counts when it is present, switched on and not empty. The second must also differ
        // from the first: with both at 100..500 only the first is used.
        const bool use0 = lp[0] && lp[0]->GetFlag(0) && start[0] != end[0];
        const bool use1 = lp[1] && lp[1]->GetFlag(0) && start[1] != end[1] &&
                          (start[1] != start[0] || end[1] != end[0]);
        // The pair goes in swapped: the second loop becomes zone 0 with sustain set, and its
        // nextId leads to zone 1, which holds the first. With loops 100..500 and 600..900, zone 0
        // loops 600..900 and zone 1 loops 100..500, its fourth argument being 900.
        if (use0 && use1) {
            if (vWaveZone* z1 = sample.GetOrCreateZone(0, 1, type[0], end[1], start[0], end[0], 1))
                z1->record.sustain = 0;
            if (vWaveZone* z0 = sample.GetOrCreateZone(0, 0, type[1], 0, start[1], end[1], 1)) {
                z0->record.nextId = 1;
                z0->record.sustain = 1;
            }
        } else if (use0 || use1) {
            // A single usable loop goes to zone 0 whichever place it had; sustain and word20
            // record which one it was.
            const int i = use0 ? 0 : 1;
            if (vWaveZone* z0 = sample.GetOrCreateZone(0, 0, type[i], 0, start[i], end[i], 1)) {
                z0->record.sustain = use0 ? 0 : 1;
                z0->record.word20 = use0 ? 1 : 0;
            }
        }
        return;
    }
    // Missing and empty loops are skipped without renumbering, so zone ids can have gaps. A loop
    // that is off still gets its zone, with 0 as the last argument.
    for (int32_t i = 0; i < count; ++i) {
        vConvLoop* loop = source.GetLoop(i);
        if (!loop) continue;
        const int32_t loopStart = loop->GetInt(2);
        const int32_t loopEnd = loop->GetInt(4);
        if (loopStart == loopEnd) continue;
        vWaveZone* zone = sample.GetOrCreateZone(0, i, loop->GetInt(1), i == 0 ? 0 : loopStart, loopStart, loopEnd,
                                                 loop->GetFlag(0) ? 1 : 0);
        if (zone) zone->record.sustain = loop->GetFlag(2) ? 1 : 0;
    }
}

}  // namespace

// Replaces the sample's audio, format fields and zones. On false the audio it held is still there,
// though header fields may already have changed.
bool vSampler::CopyConvSampleData(vConvSample& source, vSample& sample) {
    vConvWaveFormat format;
    source.GetFormat(format);
    // A count of 0 is read as mono and 6 as stereo.
    const int32_t channels = std::clamp<int32_t>(format.channels, 1, 2);
    sample.BindDisplayGetter();
    sample.header.channels = channels;
    const int32_t frames = source.GetInt(2);
    // The upper bound keeps frames + 2 * kGuard within int32_t for the resizes below.
    if (frames <= 0 || frames > INT32_MAX - 2 * kGuard) return false;
    sample.header.rate = format.sampleRate < 1 || format.sampleRate > INT32_MAX ? kDefaultRate
                                                                                 : static_cast<int32_t>(format.sampleRate);
    sample.header.baseValue = source.GetInt(5);
    // The low byte is taken as signed: 0xFF gives -1.
    sample.header.fineTune = static_cast<int8_t>(source.GetInt(6) & 0xFF);

    // The new buffers stay in local owners until the read is done, so a failed allocation frees
    // them and leaves the sample's own data alone.
    auto left = std::make_unique<vArray<float>>();
    std::unique_ptr<vArray<float>> right;
    try {
        left->Resize(frames + 2 * kGuard);
        if (channels > 1) {
            right = std::make_unique<vArray<float>>();
            right->Resize(frames + 2 * kGuard);
        }
    } catch (...) {
        return false;
    }
    if (!left->data) return false;
    // The pointers skip kGuard elements, so the frames leave a guard of that length free at both
    // ends. The second pointer is null for mono.
    float* const buffers[] = {left->data + kGuard, right ? right->data + kGuard : nullptr, nullptr};
    source.ReadFrames(buffers, 0, frames);
    // The old data is freed only once the new frames are in; release() then hands the buffers to
    // the sample.
    if (!sample.IsUnloaded()) sample.FreeData();
    sample.leftChannel = left.release();
    sample.rightChannel = right.release();
    // PrepareData must come before CopyLoops, which changes or keeps the zone 0 it makes.
    sample.PrepareData(kGuard);
    CopyLoops(source, sample);
    return true;
}

// The sample is built apart from the instrument, so when its audio cannot be copied it is dropped
// and the instrument stays unchanged.
void vSampler::ImportConvSample(vInstr& instr, vConvSample& source, int32_t keyLow, int32_t keyHigh) {
    auto sample = std::make_unique<vSample>();
    sample->header.keyLow = KeyByte(keyLow);
    sample->header.keyHigh = KeyByte(keyHigh);
    sample->header.velocityLow = 0;
    sample->header.velocityHigh = 127;
    if (!CopyConvSampleData(source, *sample)) return;
    // The index is the count before this sample is added: the first gets 0. The cap keeps it
    // within 16 bits.
    sample->header.index = static_cast<uint16_t>(std::min(instr.samples.GetCount(), 0xFFFE));
    sample->header.defaultVolume = std::min(source.GetFloat(0), 1.0f);
    sample->header.volume = source.GetFloat(2);
    sample->header.panMode = source.GetFloat(1);
    sample->owner = &instr;
    const std::string name = CleanSampleName(
        ConverterText([&](char* buffer, int32_t capacity) { source.GetName(buffer, capacity); }));
    sample->header.SetName(name.empty() ? kUntitled : name.c_str());
    // From here the instrument holds the sample; the raw pointer is kept because the name is still
    // read from it.
    vSample* added = sample.release();
    instr.AddSample(added);
    // ImportConvInstrument has already set a name that is not empty, so this takes effect only for
    // an instrument that reaches here unnamed.
    if (instr.GetName().IsEmpty()) instr.SetName(added->GetName());
    instr.IndexSamples();
}

// Fills the instrument in order: profile, name, fade and curves, key map, then samples. Without a
// profile the fade and curves are skipped and the rest is still copied.
void vSampler::ImportConvInstrument(vInstr& instr, vConvInstrument& source, float beatSeconds) {
    int32_t profileIndex = instr.header.defaultProfile;
    vInstr::vProf* profile = instr.GetProfile(profileIndex);
    if (!profile) {
        profileIndex = 0;
        profile = instr.GetOrCreateProfile(0, "main");
    }
    const std::string name =
        ConverterText([&](char* buffer, int32_t capacity) { source.GetName(buffer, capacity); });
    instr.SetName(name.empty() ? kUntitled : name.c_str());

    if (profile) {
        const float fade = source.GetFloat(0);
        // A fade outside 0.02 to 2 is replaced, not clamped: 5 becomes 0.2.
        profile->record.noteFade = IsFloatInRange(fade, 0.02, 2) ? fade : kDefaultNoteFade;
        for (int32_t i = 0; i < vInstr::vProf::kCurveCount; ++i) {
            // Envelope i belongs to the curve of bit i: the fourth, i = 3, has kind 8. A missing
            // envelope leaves its curve as it was.
            const int32_t kind = 1 << i;
            vParamCurve* curve = instr.GetProfileCurve(kind, profileIndex);
            vConvEnvelope* env = source.GetEnvelope(i);
            if (!env || !curve) continue;
            CopyEnvelope(*env, *curve, *profile, kind, beatSeconds);
        }
    }

    for (int32_t k = 0; k < kKeys; ++k) instr.header.keyMap[k] = static_cast<uint8_t>(source.GetKeyMapEntry(k) & 0xFF);
    // Each run gets a vSample of its own. One that cannot be copied is left out and the remaining
    // runs go on.
    ForEachSampleRun(source,
                     [&](vConvSample& s, int32_t first, int32_t last) { ImportConvSample(instr, s, first, last); });
}
