#pragma once
// vWaveCapturer: the input recorder of the plug-in object. The host arms it with a capture
// settings record; while armed, the audio thread hands it every block of inputs and it
// writes them into a wave file.
//
// The record is set up on a non-audio thread before the recorder is armed and then
// belongs to the audio thread until it is disarmed.
#include <cstdint>

class vWaveSourceBase;

// The capture settings as the host sends them (1208 bytes on the wire), with the values a
// new recorder holds.
struct vCaptureSettings {
    static constexpr int32_t kWireSize = 1208;
    static constexpr int32_t kFolderBytes = 4;
    static constexpr int32_t kNameBytes = 64;
    static constexpr int32_t kPathBytes = 1024;

    int32_t subCommand = 0;        // 0 start, 1 stop, 2 start after clearing the folder
    uint8_t unused4[4] = {};
    int32_t keyLow = 0;            // the mapping written into a generated file name
    int32_t keyHigh = 127;
    int32_t velocityLow = 0;
    int32_t velocityHigh = 127;
    int32_t rootKey = 48;
    int32_t firstInput = 0;        // first host input recorded
    int32_t channels = 2;
    int32_t bitsPerSample = 32;
    uint8_t floatData = 1;         // IEEE float rather than integer PCM
    uint8_t unused41[3] = {};
    uint32_t sampleRate = 44100;
    uint8_t normalise = 0;
    uint8_t monitorOnly = 0;       // no file; the host window hears about silence
    uint8_t unused50[2] = {};
    float startThreshold = 0.002f; // 0 starts at once
    uint32_t hostWindow = 0;       // window handle for the notifications
    float fadeOutSeconds = 0.2f;
    float totalSeconds = 0.0f;
    float loopStartSeconds = 0.0f;
    float loopEndSeconds = 0.0f;
    int32_t loop = 0;
    uint8_t unused80[36] = {};
    char folderName[kFolderBytes] = {};  // instrument folder, three characters
    char fileName[kNameBytes] = {};      // without folder and extension, or empty
    char fullPath[kPathBytes] = {};      // used instead of folder and name when set
};

// The 18-byte format block of a WAVE "fmt " chunk.
struct vWaveFormatBlock {
    uint16_t formatTag = 3;
    uint16_t channels = 2;
    uint32_t sampleRate = 44100;
    uint32_t bytesPerSecond = 176400;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;
    uint16_t extraSize = 0;
};

struct vWaveCapturer {
    // fadeStartFrame when there is no fade-out.
    static constexpr int32_t kNoFade = 2147483647;

    vCaptureSettings settings;
    char filePath[vCaptureSettings::kPathBytes] = {};  // the wave file being written
    float fadeGain = 1.0f;
    float levelMinimum = 0.0f;
    float levelMaximum = 0.0f;
    int32_t silenceCountdown = 0;  // monitor mode
    vWaveFormatBlock format;
    vWaveSourceBase* writer = nullptr;   // the wave stream being written
    vWaveSourceBase* factory = nullptr;  // the stream the file was created through
    uint8_t finished = 1;          // a recorder never started finishes nothing
    int32_t fadeStartFrame = kNoFade;
    int32_t framesWritten = 0;
    int32_t framesRemaining = 0;
    float fadeStep = 0.0f;
    uint8_t started = 0;           // the input level crossed the start threshold
};
