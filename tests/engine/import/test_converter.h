/*
 * Answers a converter's queries from plain fields that a test fills in, and builds small modules
 * to put behind those answers. Constructing the object puts it in the hub's holder, so code that
 * reaches its converter through the hub gets these answers until destruction. The listing and
 * lookup calls read the same bank table, so they agree with each other, while open and select
 * calls are also logged for the test to check. A module is built from samples and instruments
 * first and linked last.
 */
#pragma once
// A converter of the tests' own over the converter library's plain objects: its answers,
// module and bank lists are set by each test, and it stands in the hub's holder while the
// object lives.
#include "converter/melbrix/conv_objects.h"
#include "engine/import/conv_holder.h"
#include "engine/library/lib_joiner.h"

#include <string>
#include <utility>
#include <vector>

namespace converter_testing {

struct Program {
    int32_t id;
    std::string a;
    std::string b;
};

class TestConverter final : public vConverter {
public:
    TestConverter() {
        if (vLibJoiner* hub = GetLibJoiner()) hub->convHolder->converter = this;
    }
    // Clears the holder only if it still points here, so a converter installed later is not
    // removed by an earlier one's destruction. Whatever the constructor replaced is not put back.
    ~TestConverter() {
        if (vLibJoiner* hub = GetLibJoiner(); hub && hub->convHolder->converter == this)
            hub->convHolder->converter = nullptr;
    }

    void SetKind(int32_t k) override { kind = k; }
    // Depends on the last SetKind; a kind other than library or sample gives an empty list.
    void GetExtensions(char* buffer, int32_t capacity) override {
        melbrix::CopyText(kind == conv::kLibrary ? libraryExtensions : kind == conv::kSample ? sampleExtensions : "",
                          buffer, capacity);
    }
    void GetBanks(int32_t* ids, int32_t capacity) override {
        int32_t n = 0;
        for (; n < capacity && n < static_cast<int32_t>(banks.size()); ++n) ids[n] = banks[n].first;
        // The end mark is written only if a slot is left: two banks with capacity 3 give two ids
        // and the mark, with capacity 2 just the ids.
        if (n < capacity) ids[n] = conv::kListEnd;
    }
    bool GetProgramNames(int32_t bank, int32_t program, char* a, char* b, int32_t capacity) override {
        for (const Program& p : ProgramsOf(bank))
            if (p.id == program) {
                melbrix::CopyText(p.a, a, capacity);
                melbrix::CopyText(p.b, b, capacity);
                return true;
            }
        // An unknown bank or program leaves both buffers untouched.
        return false;
    }
    void GetPrograms(int32_t bank, int32_t* ids, int32_t capacity) override {
        const std::vector<Program>& list = ProgramsOf(bank);
        int32_t n = 0;
        for (; n < capacity && n < static_cast<int32_t>(list.size()); ++n) ids[n] = list[n].id;
        if (n < capacity) ids[n] = conv::kListEnd;
    }
    bool SelectProgram(int32_t bank, int32_t program) override {
        // Logged before the lookup, so refused selections appear in the list too.
        selected.emplace_back(bank, program);
        for (const Program& p : ProgramsOf(bank))
            if (p.id == program) return true;
        return false;
    }
    uint8_t OpenFile(const char*, const char* path) override {
        opened.push_back(path);
        return openAnswer;
    }
    uint8_t OpenStream(const char*, vCustomWriter*) override { return streamAnswer; }
    vConvModule* GetModule() override { return hasModule ? &module : nullptr; }
    vConvInstrument* GetInstrument() override { return nullptr; }
    vConvSample* GetSample() override { return streamSample; }

    int32_t kind = 0;
    const char* libraryExtensions = "it,xm,s3m,mod,sf2,dls";
    const char* sampleExtensions = "smp";
    uint8_t openAnswer = conv::kLibrary;
    uint8_t streamAnswer = conv::kFailure;
    bool hasModule = true;
    melbrix::Module module;
    // Not owned: the test keeps the sample alive while it can be asked for.
    vConvSample* streamSample = nullptr;
    std::vector<std::pair<int32_t, std::vector<Program>>> banks;
    std::vector<std::pair<int32_t, int32_t>> selected;
    std::vector<std::string> opened;

private:
    const std::vector<Program>& ProgramsOf(int32_t bank) const {
        // Static, so the reference returned for an unknown bank stays valid after the call.
        static const std::vector<Program> none;
        for (const auto& b : banks)
            if (b.first == bank) return b.second;
        return none;
    }
};

// A sample of n frames rising from 0 by `step`, named, at a bank and program.
inline melbrix::Sample MakeSample(const std::string& name, int32_t n, int32_t bank = -1, int32_t program = -1,
                                  float step = 0.001f) {
    melbrix::Sample s;
    s.name = name;
    std::vector<float> frames;
    // With the default step, n = 3 gives 0, 0.001, 0.002.
    for (int32_t i = 0; i < n; ++i) frames.push_back(step * i);
    s.channels[0] = melbrix::MakeFrames(std::move(frames));
    s.rate = 22050;
    s.bank = bank;
    s.program = program;
    return s;
}

// An instrument that plays sample 1 on every key of one layer, at a bank and program.
inline melbrix::Instrument MakeInstrument(const std::string& name, int32_t bank, int32_t program) {
    melbrix::Instrument i;
    i.name = name;
    i.bank = bank;
    i.program = program;
    i.layers.emplace_back();
    i.layers[0].fill(1);
    return i;
}

// Points every instrument at the module's samples (after the vectors are complete).
inline void Link(melbrix::Module& module) {
    // Stores the address of this module's own vector, so a module copied or moved afterwards needs
    // linking again, as do instruments added later.
    for (auto& i : module.instruments) i.samples = &module.samples;
}

}  // namespace converter_testing
