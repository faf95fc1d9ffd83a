#pragma once
// A library sample listed from its wave file, as a folder's listing makes it: a head, no data.
// No worker runs in the tests that use it: they take the worker's steps themselves.
#include "instruments/model/instr.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_head.h"
#include "instruments/samples/sample_reads.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <functional>

struct ListedSample {
    // `write` writes the wave file.
    explicit ListedSample(const std::function<void(const std::filesystem::path&)>& write) {
        write(file);
        sample = instr.LoadWave(0, AnsiString(file.string().c_str()), nullptr, nullptr, vInstr::kReadNothing);
        if (sample) ReadSampleHead(*sample, AnsiString(file.string().c_str()));
    }
    ~ListedSample() {
        if (sample) vSampleReads::Cancel(sample);
    }
    ListedSample(const ListedSample&) = delete;
    ListedSample& operator=(const ListedSample&) = delete;

    vSampleReads::vPathOf PathOf() const {
        return [path = file.string()](const vSample&) { return AnsiString(path.c_str()); };
    }

    testing_support::TempDir dir;
    std::filesystem::path file = dir.path() / "Pad.wav";
    vInstr instr;
    vSample* sample = nullptr;
};
