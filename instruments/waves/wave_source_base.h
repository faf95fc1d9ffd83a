#pragma once
// vWaveSourceBase: a WAVE file on disk and its header, the base of the typed wave streams
// (wave_source.h). Open reads the header of an existing file (or creates one) and hands
// back the typed stream for the file's sample format, which does the reading, writing,
// caching and peak overview; this base keeps what every format shares.
//
// What the system writes:
//
//   0   "RIFF", u32 bytes after this field, "WAVE"
//   12  "fmt ", u32 16, the first 16 bytes of the format block
//   36  [the 92-byte sampler-loop block, when present: "smpl", its chunk size, its body,
//        and a "JUNK" chunk over the room the body leaves]
//   36 or 128  "data", u32 data size, interleaved frames (channel 0 first)
//
// Reading accepts a format chunk of any size from 16 bytes, loop chunks anywhere before
// "data" and up to 100 other chunks; the frame count never reaches past the bytes the
// file holds after the data offset, and a file without a data chunk is refused.
//
// Frames move through the read and write closures as a channel buffer list: one float
// buffer per channel, channel 0 first, ended by a null entry, with a start index into
// every buffer and a signed frame count (negative overwrites, positive adds); full scale
// is -1..1. kSkipChannel in place of a buffer skips that channel when reading.
//
// One stream is used by one thread at a time; nothing here takes a lock.
#include "custom_wave_source.h"
#include "wave_format.h"
#include "platform/vcl/core/ansi_string.h"
#include "storage/files/dfile.h"

#include <cstdint>
#include <functional>

inline float* const kSkipChannel = reinterpret_cast<float*>(uintptr_t{1});

class vWaveSourceBase : public vCustomWaveSource {
public:
    using FrameMover = std::function<void(float* const* buffers, int32_t start, int32_t count)>;

    // Open flags.
    static constexpr int32_t kCreate = 1;     // a new, empty file (any old one is deleted)
    static constexpr int32_t kMustExist = 2;  // and with room for a data chunk header
    static constexpr int32_t kRandomBlockFrames = 32768;
    static constexpr int32_t kStreamBlockFrames = 4096;
    static constexpr float kDefaultOverviewD = 0.3f;
    static constexpr int32_t kMaxChannels = 32;

    explicit vWaveSourceBase(const vWaveFormat& wanted);
    ~vWaveSourceBase() override;

    int32_t GetLength() override { return frameCount; }
    int32_t GetSampleRate() override { return static_cast<int32_t>(format.sampleRate); }
    // Long files are drawn from the overview once a pixel covers more than one block.
    void SetDisplayRatio(int32_t frames, int32_t pixels) override;

    // Opens the file and returns the typed stream for its format: a new object owned by
    // the caller when called on this base (which is closed again), the stream itself
    // when called on a typed stream; null when the file cannot be opened or read as a
    // WAVE file of 8-, 16- or 32-bit integer PCM or 32-bit float.
    virtual vWaveSourceBase* Open(const AnsiString& name, int32_t flags, bool buildOverview);
    virtual void Close();
    // Deletes the file of that name, creates it anew and writes the header of 0 frames.
    virtual bool Create(const AnsiString& name);
    // Writes the header at the file's start; the data offset follows it.
    virtual void WriteHeader();
    // Fills the header for that many frames and takes it as the frame count.
    virtual void FillHeader(int32_t frames);
    // Changes the length of an open stream: cut, or extended with silence from the old
    // end (from frame 0 when fromStart is set).
    virtual void SetLength(int32_t frames, bool fromStart);
    // Bracket writing through the write closure; EndWrite flushes the pending frames and
    // grows the header when the writing went past the old end.
    virtual void BeginWrite(int32_t position);
    virtual void EndWrite();

    // Filled in by the typed streams.
    virtual void BindConverters() {}
    virtual vWaveSourceBase* MakeTypedSource(bool buildOverview);
    virtual void MakeChannelSources() {}
    virtual void BuildOverview(float) {}
    virtual void WriteSilence(int32_t, int32_t) {}
    virtual void SetBlockSize(int32_t, bool) {}
    virtual void LoadBlock(int32_t, int32_t, bool) {}
    virtual void FlushWrites() { pending = 0; }
    virtual void ClearOverview() {}

    FrameMover readFrames;
    FrameMover writeFrames;
    dFile file;
    AnsiString fileName;
    vWaveFormat format;
    vWaveLoopBlock loopBlock;
    uint32_t riffSize = 0;
    uint32_t dataSize = 0;
    int32_t frameCount = 0;
    int32_t blockAlign = 0;  // bytes per frame
    int32_t randomBlockFrames = kRandomBlockFrames;
    int32_t streamBlockFrames = kStreamBlockFrames;
    int32_t streamBlockStart = 0;  // file frame at which the streaming buffer begins
    int32_t writePosition = 0;     // file frame at which the pending frames go
    int32_t streamCursor = 0;      // frames of the streaming buffer consumed
    int32_t pending = 0;           // frames waiting in the write buffer
    int32_t randomFirst = -1, randomLast = -1;
    int32_t streamFirst = -1, streamLast = -1;
    // The file frame up to which the streaming buffer holds what the file gave: a file that
    // became shorter since it was opened gives less than its header said.
    int32_t streamHeldEnd = 0;
    // Set once a streamed read reached frames the file no longer held; they read as silence.
    bool readPastEnd = false;
    // The system's error number of a read of the file's frames that failed since it was
    // opened (0: none); what it did not give reads as silence, as past the end.
    int readError = 0;
    bool writing = false;
    int32_t dataOffset = 0;
    bool open = false;
    // Set when a write of the header or of frames did not land since the file was opened,
    // also when it failed as the file was written out or closed (file.WriteError() tells the
    // system's reason).
    bool writeFailed = false;
    float overviewD = kDefaultOverviewD;
    int32_t overviewBlock = 0;
    bool useOverview = false;

protected:
    // Reads and checks the header of the file just opened; false refuses it.
    bool ReadHeader(int32_t flags);
    // Writes bytes at the file's position, noting a failure.
    void WriteBytes(const void* bytes, size_t n);
    void ForgetCachedRanges();
};
