/*
 * Gathers the regions of one program into a module with a single instrument. Each region first
 * needs a layer with free keys; then an equal sample is reused, or the frames of an already
 * decoded source are shared, or the source is decoded. Finish links the instrument to its samples
 * and gives the module away, so it has to be the last call.
 */
#include "program_builder.h"

#include "riff_check.h"

#include <algorithm>

namespace melbrix {

namespace {

constexpr size_t kMaxLayers = 4;

bool SameLoop(const Loop& a, const Loop& b) {
    return a.type == b.type && a.start == b.start && a.end == b.end && a.enabled == b.enabled &&
           a.sustain == b.sustain && a.x == b.x && a.endX == b.endX;
}

// Everything but the frames.
bool SameSettings(const Sample& a, const Sample& b) {
    // The frames are left out because Add compares a sample that has not been decoded yet.
    return a.name == b.name && a.rate == b.rate && a.baseValue == b.baseValue && a.fineTune == b.fineTune && a.defaultVolume == b.defaultVolume &&
           a.volume == b.volume && a.third == b.third && a.bank == b.bank && a.program == b.program &&
           std::equal(a.loops.begin(), a.loops.end(), b.loops.begin(), b.loops.end(), SameLoop);
}

uint64_t ValuesOf(const Sample& s) {
    uint64_t n = 0;
    for (const ChannelFrames& c : s.channels) n += c ? c->size() : 0;
    return n;
}

}  // namespace

ProgramBuilder::ProgramBuilder(const std::string& name, int32_t bank, int32_t program) {
    Instrument& instrument = module->instruments.emplace_back();
    instrument.name = name;
    instrument.bank = bank;
    instrument.program = program;
}

int32_t ProgramBuilder::FreeLayer(int32_t lo, int32_t hi) {
    std::vector<Instrument::Layer>& layers = module->instruments.front().layers;
    for (size_t j = 0; j < kMaxLayers; ++j) {
        // The layer just past the last one is offered without being created; Place appends it.
        if (j == layers.size()) return static_cast<int32_t>(j);
        if (std::all_of(layers[j].begin() + lo, layers[j].begin() + hi + 1, [](int32_t s) { return s == 0; }))
            return static_cast<int32_t>(j);
    }
    return -1;
}

void ProgramBuilder::Place(int32_t layer, int32_t lo, int32_t hi, int32_t number) {
    std::vector<Instrument::Layer>& layers = module->instruments.front().layers;
    if (static_cast<size_t>(layer) == layers.size()) layers.emplace_back().fill(0);
    std::fill(layers[layer].begin() + lo, layers[layer].begin() + hi + 1, number);
}

bool ProgramBuilder::Add(Source source, Sample sample, uint64_t mostValues, int32_t lo, int32_t hi,
                         const std::function<void(Sample&)>& decode) {
    lo = std::clamp(lo, 0, Instrument::kKeys - 1);
    hi = std::clamp(hi, 0, Instrument::kKeys - 1);
    if (lo > hi) std::swap(lo, hi);
    const int32_t layer = FreeLayer(lo, hi);
    // A dropped region still answers true, since false is kept for a program over the cap.
    if (layer < 0) return true;
    std::vector<Sample>& samples = module->samples;
    const auto [first, last] = numbersOf.equal_range(source);
    for (auto it = first; it != last; ++it)
        if (SameSettings(samples[it->second - 1], sample)) {
            Place(layer, lo, hi, it->second);
            return true;
        }
    const auto decoded = decodedAt.find(source);
    // This source gave no frames before, so it is not decoded again.
    if (decoded != decodedAt.end() && decoded->second == 0) return true;
    // Tested with the upper bound before decoding, so that the memory is not taken first.
    if (values + mostValues > kMaxDecodedValues) return false;
    if (decoded != decodedAt.end()) {
        for (int c = 0; c < 2; ++c) sample.channels[c] = samples[decoded->second - 1].channels[c];
    } else {
        decode(sample);
        // The sample is not stored yet: with 2 samples held, its number will be 3.
        decodedAt[source] = sample.Frames() > 0 ? static_cast<int32_t>(samples.size()) + 1 : 0;
    }
    if (sample.Frames() == 0) return true;
    // Shared frames are counted again for every sample that uses them.
    values += ValuesOf(sample);
    samples.push_back(std::move(sample));
    const int32_t number = static_cast<int32_t>(samples.size());
    numbersOf.emplace(source, number);
    Place(layer, lo, hi, number);
    return true;
}

std::unique_ptr<Module> ProgramBuilder::Finish() {
    if (module->samples.empty()) return nullptr;
    // The module stays at its heap address when the unique_ptr is moved, so this pointer remains
    // valid.
    module->instruments.front().samples = &module->samples;
    return std::move(module);
}

}  // namespace melbrix
