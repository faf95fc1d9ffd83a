#pragma once
// vCustomWaveSource: what the wave views and the engine ask of anything that holds wave
// data, the in-memory sample and the disk wave streams alike. The defaults describe a
// source without data.
//
// The display getter is the operation that the wave views call for each drawn point:
// it starts bound to this base's GetDisplayMinMax (both 0.0) and is rebound by the
// derived sources once they hold data. Called on the user-interface thread.
#include "custom_wave_zone.h"

#include <cstdint>
#include <functional>

class vCustomWaveSource {
public:
    using DisplayGetter = std::function<void(int32_t channel, int32_t frame, float& max, float& min)>;

    vCustomWaveSource() {
        displayGetter = [this](int32_t channel, int32_t frame, float& max, float& min) {
            vCustomWaveSource::GetDisplayMinMax(channel, frame, max, min);
        };
    }
    vCustomWaveSource(const vCustomWaveSource&) = delete;
    vCustomWaveSource& operator=(const vCustomWaveSource&) = delete;
    virtual ~vCustomWaveSource() = default;

    virtual int32_t GetLength() { return 0; }
    // The zone of that id (-1: the next free id), created when missing, with its loop
    // type, range and loop switch; the first argument is not used by the samples.
    virtual vCustomWaveZone* GetOrCreateZone(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
        return nullptr;
    }
    virtual int32_t GetZoneCount() { return 0; }
    virtual vCustomWaveZone* GetZone(int32_t) { return nullptr; }
    virtual vCustomWaveZone* FindZone(int32_t) { return nullptr; }
    virtual bool DeleteZone(int32_t) { return true; }
    // Frames per display point.
    virtual void SetDisplayRatio(int32_t, int32_t) {}
    virtual void GetDisplayMinMax(int32_t, int32_t, float& max, float& min) { max = min = 0.0f; }
    virtual void GetMinMax(int32_t, float& min, float& max) { min = max = 0.0f; }
    virtual int32_t GetChannels() { return 0; }
    virtual bool IsInMemory() { return false; }
    virtual int32_t GetSampleRate() { return 44100; }

    DisplayGetter displayGetter;
};
