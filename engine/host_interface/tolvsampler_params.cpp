// The 18 parameters the host sees: master gain, pitch shift and the pans of the 16 MIDI
// channels, with their names, labels and display texts.
#include "tolvsampler.h"

#include "platform/vst/vst_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr VstInt32 kGainParameter = 0;
constexpr VstInt32 kPitchParameter = 1;
constexpr VstInt32 kFirstPanParameter = 2;
constexpr VstInt32 kLastPanParameter = kFirstPanParameter + vSampler::kChannelCount - 1;
// dB2string's length for the gain text.
constexpr VstInt32 kGainTextLength = 8;
constexpr float kCenter = 0.5f;
constexpr float kPercent = 100.0f;
// Percentages beyond this come only from values far outside 0..1; they are shown clamped.
constexpr float kPercentLimit = 1e6f;

bool IsPanParameter(VstInt32 index) { return index >= kFirstPanParameter && index <= kLastPanParameter; }

void Copy(char* text, const qx& formatted) { std::strcpy(text, formatted.c_str() ? formatted.c_str() : ""); }

// A percentage truncated toward zero; NaN and huge values cannot reach the conversion.
int32_t TruncPercent(float value) {
    if (!(std::fabs(value) < kPercentLimit)) return value > 0.0f ? static_cast<int32_t>(kPercentLimit) : 0;
    return static_cast<int32_t>(value);
}

// The name of a parameter; false for an index that names none.
bool ParameterName(VstInt32 index, qx& name) {
    if (IsPanParameter(index)) name.Printf("  Pan Ch %02d ", index - kFirstPanParameter);
    else if (index == kGainParameter) name = "  Gain  ";
    else if (index == kPitchParameter) name = "  Pitch shift  ";
    else return false;
    return true;
}

}  // namespace

// The host's values wait in atomics until the audio thread applies them at the start of
// its next call: the channels, the gain and the pitch shift have one writer.
void vSampler::setParameter(VstInt32 index, float value) {
    if (index < 0 || index >= kParameterCount || std::isnan(value)) return;
    hostParameters[index].store(std::clamp(value, 0.0f, 1.0f), std::memory_order_relaxed);
    hostParametersSet.fetch_or(1u << index, std::memory_order_release);
}

float vSampler::getParameter(VstInt32 index) {
    if (index < 0 || index >= kParameterCount) return 0.0f;
    return hostParameters[index].load(std::memory_order_relaxed);
}

void vSampler::TakeHostParameters() {
    const uint32_t set = hostParametersSet.exchange(0, std::memory_order_acquire);
    for (VstInt32 index = 0; index < kParameterCount; ++index) {
        if (IsPanParameter(index)) {
            vWChanel& channel = channels.data[index - kFirstPanParameter];
            if (set & (1u << index)) {
                channel.pan = channel.panTarget = hostParameters[index].load(std::memory_order_relaxed);
                channel.UpdateGains();
            } else if (channel.pan != hostParameters[index].load(std::memory_order_relaxed)) {
                // The host reads the pan that controllers set as well.
                hostParameters[index].store(channel.pan, std::memory_order_relaxed);
            }
        } else if (set & (1u << index)) {
            const float value = hostParameters[index].load(std::memory_order_relaxed);
            if (index == kGainParameter) masterGain = value;
            else if (index == kPitchParameter) pitchShift = (value - kCenter) * 2.0f;
        }
    }
}

void vSampler::getParameterLabel(VstInt32 index, char* label) {
    if (index == kGainParameter) std::strcpy(label, "dB");
    else if (index == kPitchParameter || index == kFirstPanParameter) label[0] = '\0';
}

void vSampler::getParameterDisplay(VstInt32 index, char* text) {
    qx formatted;
    if (IsPanParameter(index)) {
        const float v = getParameter(index);
        // Short enough for the 8 characters a host shows: "R 100%" at the most.
        if (v == kCenter) formatted = "Center";
        else if (v > kCenter) formatted.Printf("R %d%%", TruncPercent((2.0f * v - 1.0f) * kPercent));
        else formatted.Printf("L %d%%", TruncPercent((1.0f - 2.0f * v) * kPercent));
    } else if (index == kGainParameter) {
        dB2string(getParameter(index), text, kGainTextLength);
        return;
    } else if (index == kPitchParameter) {
        formatted.Printf("%.2f", static_cast<double>((getParameter(index) - kCenter) * 2.0f));
    } else {
        return;
    }
    Copy(text, formatted);
}

void vSampler::getParameterName(VstInt32 index, char* text) {
    qx name;
    if (ParameterName(index, name)) Copy(text, name);
}

bool vSampler::getParameterProperties(VstInt32 index, VstParameterProperties* properties) {
    qx name;
    if (!ParameterName(index, name)) return false;
    *properties = VstParameterProperties{};
    vst::copyText(properties->label, name.c_str(), sizeof properties->label);
    return true;
}
