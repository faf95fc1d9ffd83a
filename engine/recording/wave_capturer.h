#pragma once
// vWaveCapturer: the input recorder of the plug-in object. The host arms it with a capture
// settings record; while armed, the audio thread hands it every block of inputs and it
// records them into a wave file, or in monitor mode only watches them for silence.
//
// Threads. Start runs on a non-audio thread while the recorder is disarmed, and the
// plug-in object arms it afterwards. While armed, Capture on the audio thread does the
// arithmetic of the recording (start level, levels, fade-out, length, silence) and copies
// each block into a lock-free ring allocated at Start; it writes no file. The thread that
// serves the recorder (the hub's worker) moves the ring's frames into the file (Drain),
// beside Capture. When the recording reaches its length Capture says so (TakeEnd) and the
// caller disarms it; Finish, on a non-audio thread once disarmed, writes what is still
// queued, closes the file and runs its whole-file passes. A stop disarms it first and
// waits for the audio call under way, so that Finish never runs beside Capture; Drain and
// Finish run on one thread at a time.
//
// A ring that is full (the writing thread fell about two seconds behind) costs the block,
// never a wait: silence stands in its place in the file, so its length, fade-out and loop
// stay where they were asked, and the frames lost are counted (FramesDropped) and
// reported on stderr when the file is finished.
//
// The notifications to the host window are counted here by the audio thread and posted
// by a non-audio thread (TakeSilenceNotice, TakeEnd): the audio thread never blocks; it
// raises noticeSignal when a notice is counted or the ring fills, which wakes the thread
// that serves the recorder.
#include "platform/vcl/core/ansi_string.h"
#include "platform/win/system/wake_signal.h"
#include "capture_ring.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class vWaveSourceBase;

// The capture settings as the host sends them (1208 bytes on the wire), with the values a
// new recorder holds.
struct vCaptureSettings {
    static constexpr int32_t kWireSize = 1208;
    static constexpr int32_t kFolderBytes = 4;
    static constexpr int32_t kNameBytes = 64;
    static constexpr int32_t kPathBytes = 1024;
    // Sub-commands.
    static constexpr int32_t kStart = 0;
    static constexpr int32_t kStop = 1;
    static constexpr int32_t kCleanAndStart = 2;

    // Field by field from and into the wire layout; every text field is kept terminated.
    void ReadFrom(const uint8_t (&bytes)[kWireSize]);
    void WriteTo(uint8_t (&bytes)[kWireSize]) const;

    int32_t subCommand = 0;        // 0 start, 1 stop, 2 start after clearing the folder
    int32_t keyLow = 0;            // the mapping written into a generated file name
    int32_t keyHigh = 127;
    int32_t velocityLow = 0;
    int32_t velocityHigh = 127;
    int32_t rootKey = 48;
    int32_t firstInput = 0;        // first host input recorded
    int32_t channels = 2;
    int32_t bitsPerSample = 32;
    uint8_t floatData = 1;         // IEEE float rather than integer PCM
    uint32_t sampleRate = 44100;
    uint8_t normalise = 0;
    uint8_t monitorOnly = 0;       // no file; the host window hears about silence
    float startThreshold = 0.002f; // 0 starts at once
    uint32_t hostWindow = 0;       // window handle for the notifications
    float fadeOutSeconds = 0.2f;
    float totalSeconds = 0.0f;
    float loopStartSeconds = 0.0f;
    float loopEndSeconds = 0.0f;
    int32_t loop = 0;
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

// True when the block counts as silent: no buffer has its first, last and middle samples
// all above the threshold in magnitude.
bool IsSilentBlock(float* const* buffers, int32_t count, int32_t n, float threshold);
// Widens minimum and maximum to every sample of the buffers.
void BlockMinMax(float* const* buffers, int32_t count, int32_t n, float& minimum, float& maximum);

struct vWaveCapturer {
    // fadeStartFrame when there is no fade-out.
    static constexpr int32_t kNoFade = 2147483647;
    // Silent frames in monitor mode before the host window is told.
    static constexpr int32_t kSilenceFrames = 1024;
    // The inputs a capture may take its channels from.
    static constexpr int32_t kInputCount = 32;

    vWaveCapturer();
    // Finishes a recording still open, without notifying; non-audio thread.
    ~vWaveCapturer();
    vWaveCapturer(const vWaveCapturer&) = delete;
    vWaveCapturer& operator=(const vWaveCapturer&) = delete;

    // Whether a recording with the settings can start: it records at least one channel
    // and no channel beyond the inputs (monitor mode records none).
    static bool Accepts(const vCaptureSettings& wanted);
    // Non-audio thread, disarmed: finishes an open recording, then sets up a capture into
    // the file (which must be replaceable by the caller's rules) and opens it unless
    // monitor only. False when the settings are not accepted: nothing changes then.
    bool Start(const vCaptureSettings& wanted, const AnsiString& file);
    // Audio thread: one block of the inputs, a list of kInputCount buffers ended by null.
    // Works in place on the buffers (the fade-out) and queues the frames; allocates
    // nothing, writes nothing. False when the recording has just reached its length: the
    // caller disarms the recorder.
    bool Capture(float* const* inputs, int32_t n);
    // Non-audio thread, armed or not: writes the frames queued so far into the file.
    void Drain();
    // Non-audio thread, disarmed: writes what is still queued, closes the file and runs
    // the normalising and loop passes of a recording not yet finished.
    void Finish();
    // Non-audio thread: whether the inputs were reported silent, or the recording reached
    // its length, since the last call.
    bool TakeSilenceNotice() { return silenceNotices.exchange(0, std::memory_order_acquire) != 0; }
    bool TakeEnd() { return endReached.exchange(0, std::memory_order_acquire) != 0; }
    // Any thread: the frames of this recording the full ring cost so far.
    int64_t FramesDropped() const { return framesDropped.load(std::memory_order_relaxed); }

    vCaptureSettings settings;
    WakeSignal* noticeSignal = nullptr;  // raised by the audio thread for a new notice
    AnsiString filePath;           // the wave file being written
    float fadeGain = 1.0f;
    float levelMinimum = 0.0f;
    float levelMaximum = 0.0f;
    int32_t silenceCountdown = 0;  // monitor mode
    vWaveFormatBlock format;
    std::unique_ptr<vWaveSourceBase> writer;   // the wave stream being written
    std::unique_ptr<vWaveSourceBase> factory;  // the stream the file was created through
    uint8_t finished = 1;          // a recorder never started finishes nothing
    int32_t fadeStartFrame = kNoFade;
    int32_t framesWritten = 0;
    int32_t framesRemaining = 0;
    float fadeStep = 0.0f;
    uint8_t started = 0;           // the input level crossed the start threshold
    int32_t loopStartFrame = 0;    // the loop written into the file, when settings.loop
    int32_t loopEndFrame = 0;

private:
    void NotifySilence() {
        if (silenceNotices.fetch_add(1, std::memory_order_release) == 0) RaiseNotice();
    }
    void RaiseNotice() {
        if (noticeSignal) noticeSignal->Raise();
    }
    // Audio thread: n frames of the channels into the ring as one record, or counted as
    // dropped when it lacks the room.
    void Queue(float* const* channels, int32_t n);
    // Non-audio thread: n frames from the ring's next record, after `done` of them, into
    // the file; n frames of silence.
    void WriteQueued(int32_t frames, int32_t done, int32_t n);
    void WriteSilence(int64_t n);
    // Non-audio thread: the frames lost, when there were any.
    void ReportDropped() const;

    std::atomic<uint32_t> silenceNotices{0};
    std::atomic<uint8_t> endReached{0};
    // Records of the frames of one block each: its frame count, the frames dropped
    // before it, then the block channel by channel.
    vCaptureRing ring;
    size_t wakeWords = 0;          // the fill at which Capture wakes the writing thread
    int32_t gapFrames = 0;         // audio thread: dropped since the last record went in
    std::atomic<int64_t> framesDropped{0};
    std::vector<float> drainBuffer;       // one writer piece per channel
    float* drainChannels[kInputCount] = {};
};
