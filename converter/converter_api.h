#pragma once
// The object interfaces of the converter library ("melbrix"), shared by the plug-in and
// the library. The library parses instrument libraries, tracker modules, instrument and
// sample files and hands out these objects; the plug-in copies from them into its model.
//
// Ownership: every object belongs to the library. The objects a converter hands out live
// until the converter opens the next file or is deleted through the library's second
// entry. Texts are zero-terminated byte buffers of the capacity given; the library
// writes at most capacity bytes, the terminator included.
#include <cstdint>

class vCustomWriter;

namespace conv {

// Kinds of file, asked for before an open and answered by it.
constexpr int32_t kFailure = 0;
constexpr int32_t kLibrary = 3;     // banks of programs, and tracker modules
constexpr int32_t kInstrument = 4;  // a single instrument file
constexpr int32_t kSample = 5;      // a single sample file

constexpr int32_t kExtensionsCapacity = 512;
constexpr int32_t kNameCapacity = 256;
constexpr int32_t kListCapacity = 128;  // banks, or programs of a bank
constexpr int32_t kListEnd = -1;        // ends a list shorter than kListCapacity

}  // namespace conv

// A loop of a sample (frames) or of an envelope (envelope x).
class vConvLoop {
public:
    // 1 loop type (0 none, 1 forward, 2 ping-pong, 3 forward with cross-fade), 2 start
    // frame, 4 end frame.
    virtual int32_t GetInt(int32_t which) = 0;
    // 0 enabled, 2 sustain (holds only while the key is down).
    virtual bool GetFlag(int32_t which) = 0;
    // 0 loop x, 2 end x (envelope loops).
    virtual float GetFloat(int32_t which) = 0;

protected:
    ~vConvLoop() = default;
};

// An envelope: points of (seconds, value).
class vConvEnvelope {
public:
    // 0 point count, 1 loop count.
    virtual int32_t GetInt(int32_t which) = 0;
    // 0 enabled.
    virtual bool GetFlag(int32_t which) = 0;
    virtual void GetPoint(int32_t index, double& x, double& y) = 0;
    virtual vConvLoop* GetLoop(int32_t index) = 0;

protected:
    ~vConvEnvelope() = default;
};

// The wave format of a sample's frames as the library reads them out (32-bit float).
struct vConvWaveFormat {
    uint16_t formatTag = 3;
    uint16_t channels = 1;
    uint32_t sampleRate = 44100;
};

class vConvSample {
public:
    // 0 loop count, 2 frame count, 5 stored base value (96 - base note), 6 integer setting.
    virtual int32_t GetInt(int32_t which) = 0;
    // 0 default volume, 1 third number, 2 volume.
    virtual float GetFloat(int32_t which) = 0;
    virtual void GetFormat(vConvWaveFormat& format) = 0;
    virtual vConvLoop* GetLoop(int32_t index) = 0;
    // Fills each buffer of the null-terminated list (left, then right when the format has
    // two channels) with frames of its channel from start on; frames beyond the sample's
    // end are 0.
    virtual void ReadFrames(float* const* buffers, int32_t start, int32_t frames) = 0;
    virtual void GetName(char* buffer, int32_t capacity) = 0;
    virtual bool GetBankProgram(int32_t& bank, int32_t& program) = 0;

protected:
    ~vConvSample() = default;
};

class vConvInstrument {
public:
    // 0 volume, 1 panning, 2 pitch, 3 filter cutoff, 4 filter resonance; null when absent.
    virtual vConvEnvelope* GetEnvelope(int32_t index) = 0;
    // The sample number (from 1) played at a key 0..127 in a layer; 0 = none. The key is
    // the played key itself.
    virtual int32_t GetSampleAt(int32_t key, int32_t layer) = 0;
    virtual int32_t GetLayerCount() = 0;
    // The key played for a key 0..127.
    virtual int32_t GetKeyMapEntry(int32_t key) = 0;
    virtual void GetName(char* buffer, int32_t capacity) = 0;
    virtual bool GetBankProgram(int32_t& bank, int32_t& program) = 0;
    // The sample of a number less one, or null.
    virtual vConvSample* GetSample(int32_t index) = 0;
    // 0 note fade in seconds.
    virtual float GetFloat(int32_t which) = 0;

protected:
    ~vConvInstrument() = default;
};

// A tracker module, or one program of a library selected as a module.
class vConvModule {
public:
    // 0 tempo, 1 speed.
    virtual int32_t GetInt(int32_t which) = 0;
    // 4 instruments, 5 samples.
    virtual int32_t GetCount(int32_t which) = 0;
    virtual vConvSample* GetSample(int32_t index) = 0;
    virtual vConvInstrument* GetInstrument(int32_t index) = 0;

protected:
    ~vConvModule() = default;
};

class vConverter {
public:
    // The kind the next open looks for (conv::kLibrary, kInstrument, kSample; 0 none).
    virtual void SetKind(int32_t kind) = 0;
    // The current kind's extensions: lower case, without dot, separated by ",".
    virtual void GetExtensions(char* buffer, int32_t capacity) = 0;
    // After an open that answered conv::kLibrary: the bank ids, then conv::kListEnd when
    // fewer than capacity.
    virtual void GetBanks(int32_t* ids, int32_t capacity) = 0;
    // Two display texts of a program; false for an unknown program.
    virtual bool GetProgramNames(int32_t bank, int32_t program, char* textA, char* textB, int32_t capacity) = 0;
    virtual void GetPrograms(int32_t bank, int32_t* ids, int32_t capacity) = 0;
    // Afterwards GetModule gives that program as a module; false for an unknown program.
    virtual bool SelectProgram(int32_t bank, int32_t program) = 0;
    // Both answer the kind found (conv::kFailure when the file is not read).
    virtual uint8_t OpenFile(const char* extension, const char* path) = 0;
    virtual uint8_t OpenStream(const char* extension, vCustomWriter* writer) = 0;
    virtual vConvModule* GetModule() = 0;
    virtual vConvInstrument* GetInstrument() = 0;
    virtual vConvSample* GetSample() = 0;

protected:
    ~vConverter() = default;
};

// The library's two entries, under the names the plug-in looks up.
#define CONVERTER_CREATE_ENTRY "_GetConverter"
#define CONVERTER_DELETE_ENTRY "_DelConverter"
using vConverterCreate = vConverter* (*)();
using vConverterDelete = void (*)(vConverter*);
