#pragma once
// One program of a sound bank gathered into a module of one instrument. A region takes the
// first of four layers where its keys are all free (a region that fits none is dropped);
// regions that play one source sample with the same settings share one sample, and each
// source is decoded once per program. A program holds at most kMaxDecodedValues values.
#include "conv_objects.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace melbrix {

class ProgramBuilder {
public:
    ProgramBuilder(const std::string& name, int32_t bank, int32_t program);

    // The sample data a region plays: one source sample, or the two halves of a stereo pair.
    using Source = std::pair<const void*, const void*>;

    // A region on keys lo..hi playing `source` with the settings of `sample` (without
    // frames). decode fills the frames of a sample, at most `values` of them over its
    // channels. False when the program would hold more than the cap.
    bool Add(Source source, Sample sample, uint64_t values, int32_t lo, int32_t hi,
             const std::function<void(Sample&)>& decode);
    // The module, or null when no region gave frames.
    std::unique_ptr<Module> Finish();

private:
    int32_t FreeLayer(int32_t lo, int32_t hi);
    void Place(int32_t layer, int32_t lo, int32_t hi, int32_t number);

    std::unique_ptr<Module> module = std::make_unique<Module>();
    std::multimap<Source, int32_t> numbersOf;  // the sample numbers made of a source
    std::map<Source, int32_t> decodedAt;       // a sample number holding its frames; 0: none
    uint64_t values = 0;
};

}  // namespace melbrix
