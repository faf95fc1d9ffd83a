// Tracker modules through libxmp. Every instrument becomes one converter instrument with
// one layer (the key-to-sample map), a key map carrying the transpose of each key's note
// map entry, its volume, pan and pitch or filter envelopes and its fade-out; every sample
// becomes a mono sample at 8363 Hz (the rate at which tracker samples play their middle C),
// tuned by the first sub-instrument that plays it: its transpose moves the base note, its
// finetune (the formats' finetunes and the rates between semitones, in 1/128 semitone)
// becomes the fine tune in cents.
#include "xmp_reader.h"

#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace melbrix {

namespace {

constexpr uint32_t kTrackerRate = 8363;
constexpr double kEnvelopeFull = 64.0;
// A released note's fade runs from this level down by the instrument's release each tick.
constexpr double kFadeOutUnits = 65536.0;
// The longest note fade the plug-in takes; a longer one ends there.
constexpr double kLongestNoteFade = 2.0;
constexpr double kCentsPerFinetune = 100.0 / 128.0;

std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

Loop MakeEnvelopeLoop(const xmp_envelope& e, int32_t from, int32_t to, bool sustain, double secondsPerTick) {
    Loop loop;
    loop.type = 1;
    loop.sustain = sustain;
    loop.x = static_cast<float>(e.data[2 * from] * secondsPerTick);
    loop.endX = static_cast<float>(e.data[2 * to] * secondsPerTick);
    return loop;
}

// Points of (seconds, value 0..1); the loops the envelope's flags name.
std::unique_ptr<Envelope> MakeEnvelope(const xmp_envelope& e, double secondsPerTick) {
    const int32_t n = std::clamp(e.npt, 0, XMP_MAX_ENV_POINTS);
    if (n == 0) return nullptr;
    auto envelope = std::make_unique<Envelope>();
    envelope->enabled = (e.flg & XMP_ENVELOPE_ON) != 0;
    for (int32_t i = 0; i < n; ++i)
        envelope->points.emplace_back(e.data[2 * i] * secondsPerTick, e.data[2 * i + 1] / kEnvelopeFull);
    auto valid = [n](int32_t p) { return p >= 0 && p < n; };
    if ((e.flg & XMP_ENVELOPE_SUS) && valid(e.sus)) {
        const int32_t end = (e.flg & XMP_ENVELOPE_SLOOP) && valid(e.sue) ? e.sue : e.sus;
        envelope->loops.push_back(MakeEnvelopeLoop(e, e.sus, end, true, secondsPerTick));
    }
    if ((e.flg & XMP_ENVELOPE_LOOP) && valid(e.lps) && valid(e.lpe))
        envelope->loops.push_back(MakeEnvelopeLoop(e, e.lps, e.lpe, false, secondsPerTick));
    return envelope;
}

Sample MakeSample(const xmp_sample& s, int32_t index) {
    Sample sample;
    sample.name = Text(s.name, sizeof s.name);
    sample.rate = kTrackerRate;
    sample.program = index < 128 ? index : -1;
    sample.bank = 0;
    if ((s.flg & XMP_SAMPLE_SYNTH) || !s.data || s.len <= 0) return sample;
    std::vector<float> frames(static_cast<size_t>(s.len));
    if (s.flg & XMP_SAMPLE_16BIT) {
        for (int32_t i = 0; i < s.len; ++i) {
            int16_t v;
            std::memcpy(&v, s.data + 2 * static_cast<size_t>(i), sizeof v);
            frames[i] = v / 32768.0f;
        }
    } else {
        for (int32_t i = 0; i < s.len; ++i) frames[i] = static_cast<int8_t>(s.data[i]) / 128.0f;
    }
    sample.channels[0] = MakeFrames(std::move(frames));
    if ((s.flg & XMP_SAMPLE_LOOP) && s.lps >= 0 && s.lpe > s.lps && s.lpe <= s.len) {
        Loop loop;
        loop.type = (s.flg & XMP_SAMPLE_LOOP_BIDIR) ? 2 : 1;
        loop.start = s.lps;
        loop.end = s.lpe;
        sample.loops.push_back(loop);
    }
    return sample;
}

Instrument MakeInstrument(const xmp_module& mod, int32_t index, std::vector<Sample>& samples, double secondsPerTick) {
    const xmp_instrument& xi = mod.xxi[index];
    Instrument instrument;
    instrument.name = Text(xi.name, sizeof xi.name);
    instrument.bank = 0;
    instrument.program = index < 128 ? index : -1;
    if (xi.rls > 0)
        instrument.noteFade = static_cast<float>(std::min(kFadeOutUnits / xi.rls * secondsPerTick, kLongestNoteFade));
    instrument.envelopes[0] = MakeEnvelope(xi.aei, secondsPerTick);
    instrument.envelopes[1] = MakeEnvelope(xi.pei, secondsPerTick);
    instrument.envelopes[(xi.fei.flg & XMP_ENVELOPE_FLT) ? 3 : 2] = MakeEnvelope(xi.fei, secondsPerTick);

    Instrument::Layer layer{};
    for (int32_t key = 0; key < XMP_MAX_KEYS && key < Instrument::kKeys; ++key) {
        instrument.keyMap[key] = static_cast<uint8_t>(std::clamp(key + xi.map[key].xpo, 0, Instrument::kKeys - 1));
        const int32_t sub = xi.map[key].ins;
        if (sub >= xi.nsm || !xi.sub) continue;
        const xmp_subinstrument& si = xi.sub[sub];
        if (si.sid < 0 || si.sid >= static_cast<int32_t>(samples.size())) continue;
        if (samples[si.sid].Frames() == 0) continue;
        layer[key] = si.sid + 1;
    }
    instrument.layers.push_back(layer);
    return instrument;
}

// The base note, fine tune and volume of each sample from the first sub-instrument that
// plays it; a sample without a name of its own (the formats that name only instruments)
// takes the instrument's.
void ApplySubInstruments(const xmp_module& mod, std::vector<Sample>& samples) {
    std::vector<bool> done(samples.size());
    for (int32_t i = 0; i < mod.ins; ++i) {
        const xmp_instrument& xi = mod.xxi[i];
        for (int32_t j = 0; xi.sub && j < xi.nsm; ++j) {
            const xmp_subinstrument& si = xi.sub[j];
            if (si.sid < 0 || si.sid >= static_cast<int32_t>(samples.size()) || done[si.sid]) continue;
            done[si.sid] = true;
            if (samples[si.sid].name.empty()) samples[si.sid].name = Text(xi.name, sizeof xi.name);
            samples[si.sid].baseValue = kBaseNoteOrigin - (kMiddleC - si.xpo);
            const int32_t finetune = std::clamp(si.fin, -128, 127);
            samples[si.sid].fineTune = static_cast<int32_t>(std::lround(finetune * kCentsPerFinetune));
            samples[si.sid].defaultVolume = std::clamp(si.vol / kEnvelopeFull, 0.0, 1.0);
        }
    }
}

// libxmp's load errors in words.
std::string LoadError(int error) {
    switch (error) {
        case XMP_ERROR_FORMAT: return "libxmp knows no module format that matches its content";
        case XMP_ERROR_LOAD: return "libxmp found it damaged or cut short";
        case XMP_ERROR_DEPACK: return "libxmp cannot unpack it";
        default: return "libxmp cannot load it (error " + std::to_string(error) + ")";
    }
}

struct Context {
    xmp_context context = xmp_create_context();
    bool loaded = false;
    ~Context() {
        if (loaded) xmp_release_module(context);
        xmp_free_context(context);
    }
};

}  // namespace

std::unique_ptr<Module> ReadTrackerModule(const std::vector<uint8_t>& bytes, std::string& why) {
    if (bytes.empty()) {
        why = "the file is empty";
        return nullptr;
    }
    Context xmp;
    const int error = xmp_load_module_from_memory(xmp.context, bytes.data(), static_cast<long>(bytes.size()));
    if (error != 0) {
        why = LoadError(-error);
        return nullptr;
    }
    xmp.loaded = true;
    xmp_module_info info{};
    xmp_get_module_info(xmp.context, &info);
    if (!info.mod) {
        why = "libxmp read it but gives no module";
        return nullptr;
    }
    const xmp_module& mod = *info.mod;

    auto module = std::make_unique<Module>();
    module->tempo = mod.bpm;
    module->speed = mod.spd;
    const double secondsPerTick = 2.5 / std::clamp(mod.bpm, 32, 255);
    for (int32_t i = 0; i < mod.smp; ++i) module->samples.push_back(MakeSample(mod.xxs[i], i));
    ApplySubInstruments(mod, module->samples);
    for (int32_t i = 0; i < mod.ins; ++i)
        module->instruments.push_back(MakeInstrument(mod, i, module->samples, secondsPerTick));
    for (Instrument& instrument : module->instruments) instrument.samples = &module->samples;
    return module;
}

}  // namespace melbrix
