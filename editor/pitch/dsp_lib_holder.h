#pragma once
// vDSLibHolder: the transform entries the spectrum window's analysis calls. The transforms
// are built into the module (a single-precision FFT library linked with it); no module is
// searched for or loaded at run time, so no entry can outlive what it points into.
//
// DoFFTn(in, A, B) fills A and B with the real and imaginary parts of the unnormalised
// forward transform of the n floats of `in`, over all n bins. Init(1) readies the
// transforms and returns true; Init(0) is called on every unload.
//
// Threads: any; the transforms' plans are made once per size, under a process-wide lock.
#include <cstdint>

#include "platform/vcl/core/ansi_string.h"

class vDSLibHolder {
public:
    using InitEntry = bool (*)(int32_t);
    using FftEntry = void (*)(const float* in, float* a, float* b);

    vDSLibHolder() = default;
    vDSLibHolder(const vDSLibHolder&) = delete;
    vDSLibHolder& operator=(const vDSLibHolder&) = delete;
    ~vDSLibHolder() { UnloadDspLibrary(); }

    // Sets Init and, when Init(1) succeeds, the five transform entries.
    void LoadDspLibrary();
    // Init(0) when Init is set, then every entry cleared.
    void UnloadDspLibrary();

    const void* Handle = nullptr;  // not null while the entries are set
    bool Owned = false;            // nothing is loaded, so nothing is unloaded
    InitEntry Init = nullptr;
    FftEntry DoFFT512 = nullptr;
    FftEntry DoFFT1024 = nullptr;
    FftEntry DoFFT2048 = nullptr;
    FftEntry DoFFT4096 = nullptr;
    FftEntry DoFFT8192 = nullptr;
    AnsiString Path;  // the name of the built-in transforms while set
};
