#pragma once
// vCustomWaveZone: the base of the zones that wave sources hand out. It keeps one word
// and does nothing; vWaveZone gives the two operations their meaning.
#include <cstdint>

class vCustomWaveZone {
public:
    virtual ~vCustomWaveZone() = default;

    virtual void SetRange(int32_t, int32_t, int32_t) {}
    virtual void ApplyRange() {}

    int32_t word = 0;
};
