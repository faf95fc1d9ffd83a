// vInstr::LoadWave: a WAVE file, or a sample chunk held in a file object, as a sample of
// the instrument. The file is read whole into new channel arrays before the sample is
// touched, so a sample that voices may be playing changes only once its voices are off it,
// and a file that gives no wave leaves it as it was: name, stored path, data and zones.
#include "instruments/chunks/chunk_stream.h"
#include "instruments/model/instr.h"
#include "instruments/samples/sample_reads.h"
#include "instruments/chunks/text_field.h"
#include "instruments/waves/path_exists.h"
#include "instruments/waves/wave_frames_reader.h"
#include "instruments/waves/wave_image.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>

namespace {

const char kUntitled[] = "Untitled";
// The key range of a sample added to an instrument that already has samples.
constexpr uint8_t kAddedKeyLow = 48;
constexpr uint8_t kAddedKeyHigh = 52;

AnsiString FileNamePart(const AnsiString& path) {
    const std::string& bytes = path.str();
    const size_t slash = bytes.find_last_of("\\/");
    return slash == std::string::npos ? path : AnsiString(bytes.substr(slash + 1));
}

AnsiString NameOr(const AnsiString& name, const char* fallback) { return name.IsEmpty() ? AnsiString(fallback) : name; }

// A WAVE loop type (forward, alternating, backward) as a zone loop type.
int32_t ZoneLoopType(uint32_t waveType) {
    switch (waveType) {
        case vWaveLoop::kForward: return vWaveZoneRecord::kForward;
        case vWaveLoop::kAlternating: return vWaveZoneRecord::kPingPong;
        case vWaveLoop::kBackward: return vWaveZoneRecord::kCrossFade;
        default: return vWaveZoneRecord::kNoLoop;
    }
}

int32_t ToInt32(uint32_t v) { return static_cast<int32_t>(std::min<uint32_t>(v, INT32_MAX)); }

bool HasFrames(const vWaveImage& image) { return image.left && image.left->count > 2 * vSample::kGuardCount; }

}  // namespace

bool ReadWaveImage(const AnsiString& name, int32_t frameLimit, vWaveImage& image) {
    vWaveFramesReader reader;
    if (!reader.Open(name)) return false;
    TakeWaveHeader(reader, image);
    constexpr int32_t g = vSample::kGuardCount;
    int32_t n = reader.Frames();
    if (frameLimit != 0) n = std::clamp(frameLimit, 0, n);
    // Every element is written: the frames here, the guards when the data is prepared.
    image.left = std::make_unique<vArray<float>>();
    image.left->ResizeForOverwrite(n + 2 * g);
    if (image.channels > 1) {
        image.right = std::make_unique<vArray<float>>();
        image.right->ResizeForOverwrite(n + 2 * g);
    }
    const int32_t got = reader.Read(image.left->data + g, image.right ? image.right->data + g : nullptr, n);
    // A read that failed gives nothing; a file that became shorter meanwhile gives what it
    // still held, no more.
    if (reader.Error() != 0) return false;
    if (got < n)
        for (vArray<float>* array : {image.left.get(), image.right.get()})
            if (array) array->Resize(got + 2 * g);
    return true;
}

void TakeWaveHeader(const vWaveFramesReader& reader, vWaveImage& image) {
    image.channels = reader.Channels();
    image.rate = reader.Rate();
    image.looped = reader.Looped();
    image.loop = reader.Loop();
    image.fileFrames = reader.FileFrames();
}

void InstallWaveImage(vSample& sample, vWaveImage& image, vFramesSource source) {
    if (!sample.IsUnloaded() || sample.head) sample.FreeData();
    ApplyWaveImageHeader(sample, image);
    {
        const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
        sample.fileRead.frames = image.left ? source : vFramesSource::kUnread;
        sample.fileRead.error = 0;
    }
    sample.leftChannel = image.left.release();
    sample.rightChannel = image.right.release();
    sample.PrepareData(vSample::kGuardCount);
}

void ApplyWaveImageHeader(vSample& sample, const vWaveImage& image) {
    sample.header.rate = image.rate;
    if (image.looped) {
        vWaveZone* zone = sample.GetOrCreateZone(0, 0, ZoneLoopType(image.loop.type), 0, ToInt32(image.loop.start),
                                                 ToInt32(image.loop.end), 1);
        zone->record.sustain = 0;
        zone->record.word20 = 1;
    }
    sample.BindDisplayGetter();
    sample.header.channels = image.channels;
}

vSample* vInstr::LoadWave(int32_t index, const AnsiString& fileName, xFile* file, vSample* sample,
                          int32_t frameLimit) {
    if (index < 0 || index >= kSampleSlots) return nullptr;
    if (file ? file->GetSize() <= 0 : !PathExists(fileName)) return nullptr;
    const bool read = frameLimit != kReadNothing;
    // A WAVE file is read whole before anything changes: one that gives no frame leaves a
    // given sample as it was.
    vWaveImage image;
    if (read && !file && (!ReadWaveImage(fileName, frameLimit, image) || !HasFrames(image))) return nullptr;

    std::unique_ptr<vSample> made;
    if (!sample) {
        made = std::make_unique<vSample>();
        sample = made.get();
        if (samples.GetCount() > 0) {
            sample->header.keyLow = kAddedKeyLow;
            sample->header.keyHigh = kAddedKeyHigh;
        }
    }
    // A sample of this instrument leaves its table while it changes, and is back in it
    // whatever happens.
    struct Republish {
        vInstr* instr = nullptr;
        ~Republish() {
            if (instr) instr->IndexSamples();
        }
    } republish;
    if (!made && sample->owner == this) {
        UnpublishSample(sample);
        republish.instr = this;
    }
    // A read of the sample's file under way ends before its data is replaced: the stream
    // would otherwise go on changing the head the replacement frees.
    if (!made && read) vSampleReads::Cancel(sample);
    if (file) {
        // The chunk is parsed whole before it replaces the sample (its header names it);
        // one without wave data leaves the sample as it was.
        if (read) {
            if (!OpenStream(*file, chunk_tag::kSample)) return nullptr;
            vObjReader in(*file);
            if (!sample->LoadFrom(in, vFramesSource::kUsers, true)) return nullptr;
        } else {
            sample->header.SetName(NameOr(fileName, kUntitled));
        }
        sample->filePath = AnsiString();
    } else {
        const qx first = GetTextField(qx(FileNamePart(fileName)), 0, ',');
        sample->header.SetName(NameOr(first.ToAnsiString(), kUntitled));
        sample->filePath = fileName;
        // The wave is the user's now, whatever its library file held or said before.
        if (read) InstallWaveImage(*sample, image, vFramesSource::kUsers);
    }

    sample->header.index = static_cast<uint16_t>(index);
    if (made) AddSample(made.release());
    if (GetName().IsEmpty()) SetName(NameOr(sample->GetName(), kUntitled));
    IndexSamples();
    return sample;
}
