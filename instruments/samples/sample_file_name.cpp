// vSample: the settings a library sample's file name carries.
#include "sample.h"
#include "sample_settings_text.h"

#include <cstring>

void vSample::ApplyFileNameSettings(vSample* sample, const AnsiString& fileName) {
    if (!sample || !std::strchr(fileName.c_str(), ',')) return;
    vSampleHeader& h = sample->header;
    // Filled from the header first, so a setting the parser leaves alone goes back unchanged
    // below.
    vSampleSettings settings;
    settings.keyLow = h.keyLow;
    settings.keyHigh = h.keyHigh;
    settings.velocityLow = h.velocityLow;
    settings.velocityHigh = h.velocityHigh;
    settings.rootKey = h.GetBaseNote();
    settings.defaultVolume = h.defaultVolume;
    settings.volume = h.volume;
    settings.panMode = h.panMode;
    settings.freqShift = h.freqShift;
    // Carried as an unsigned byte and turned back below: -5 becomes 251, then -5 again.
    settings.fineTune = static_cast<uint8_t>(h.fineTune);
    // The base value is rewritten only when the parser returns true; the other settings are copied
    // back either way.
    if (ParseSampleSettings(qx(fileName), settings)) h.baseValue = vSampleHeader::kBaseNoteOrigin - settings.rootKey;
    h.keyLow = settings.keyLow;
    h.keyHigh = settings.keyHigh;
    h.velocityLow = settings.velocityLow;
    h.velocityHigh = settings.velocityHigh;
    h.defaultVolume = settings.defaultVolume;
    h.volume = settings.volume;
    h.panMode = settings.panMode;
    h.freqShift = settings.freqShift;
    h.fineTune = static_cast<int8_t>(settings.fineTune);
    // Runs after all the numbers are copied back, so that it bounds what the text gave.
    h.KeepInRange();
    const AnsiString name = settings.name.ToAnsiString();
    h.SetName(name.Length() > 0 ? name : AnsiString("Untitled"));
}
