// vSample in the chunk stream. The sample chunk (tag 2):
//
//   u16 2, u32 length, the 88-byte header,
//   u16 5, u32 length, the left channel's frames (f32), the right channel's frames, u16 0,
//   per zone: u16 4, u32 72, the 68-byte zone record, u16 0,
//   u16 0
//
// The frames of a channel are its array without the guards, so the header's stored
// length is frames + 2 x guard count. A sample without wave data writes an empty
// wave-data chunk and keeps its stored length.
#include "foundation/ownership.h"
#include "chunk_stream.h"
#include "instruments/live_edit/published_table.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_head.h"
#include "instruments/samples/sample_reads.h"
#include "instruments/model/instr.h"
#include "storage/files/replace_file.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

struct vSampleImage {
    vSampleHeader header;
    // Null when the chunk holds no wave data for the channel.
    std::unique_ptr<vArray<float>> left;
    std::unique_ptr<vArray<float>> right;
    std::vector<vWaveZoneRecord> zones;
    vFramesSource source = vFramesSource::kUsers;  // what the frames are of the sample's file
};

namespace {

constexpr int32_t kMaxChannels = 2;

int64_t FramesOf(const vArray<float>* array, int32_t guard) {
    return array ? static_cast<int64_t>(array->count) - 2 * static_cast<int64_t>(guard) : 0;
}

std::unique_ptr<vArray<float>> ReadChannel(vObjReader& in, int32_t storedLength, int32_t guard) {
    auto array = std::make_unique<vArray<float>>();
    array->Resize(storedLength);
    const auto frames = static_cast<size_t>(storedLength - 2 * guard);
    if (!in.Floats(array->data + guard, frames)) return nullptr;
    return array;
}

// The wave data: as many bytes as the chunk's length gives, which must be whole channels
// of the header's frames, one or two of them; none for a sample without data.
bool ReadWaveData(vObjReader& in, int32_t guard, vSampleImage& image) {
    uint32_t length = 0;
    if (!in.U32(length) || length < sizeof length) return false;
    const uint64_t dataBytes = length - sizeof length;
    if (dataBytes > static_cast<uint64_t>(in.Remaining())) return false;
    image.left.reset();
    image.right.reset();
    if (dataBytes > 0) {
        const int32_t storedLength = image.header.storedLength;
        const int64_t frames = static_cast<int64_t>(storedLength) - 2 * static_cast<int64_t>(guard);
        if (frames <= 0) return false;
        const uint64_t channelBytes = static_cast<uint64_t>(frames) * sizeof(float);
        const uint64_t channels = dataBytes / channelBytes;
        if (dataBytes % channelBytes != 0 || channels < 1 || channels > kMaxChannels) return false;
        if (!(image.left = ReadChannel(in, storedLength, guard))) return false;
        if (channels == kMaxChannels && !(image.right = ReadChannel(in, storedLength, guard))) return false;
    }
    return ReadTerminator(in);
}

bool ReadZone(vObjReader& in, vSampleImage& image) {
    uint32_t length = 0;
    vWaveZoneRecord record;
    if (!in.U32(length) || !ReadRecord(in, record) || !ReadTerminator(in)) return false;
    image.zones.push_back(record);
    return true;
}

// A sample has one or two channels; a stored right channel makes it two, and a header
// of two channels without one gets a silent right channel.
void SettleChannels(vSampleImage& image) {
    int32_t& channels = image.header.channels;
    if (channels < 1) channels = 1;
    if (channels > kMaxChannels || image.right) channels = kMaxChannels;
    if (channels == kMaxChannels && image.left && !image.right) image.right = std::make_unique<vArray<float>>();
}

// The zone table the image's zones make (one past the highest id) is one its zones and
// frames pay for.
bool ZonesArePaidFor(const vSampleImage& image, int32_t guard) {
    int64_t length = 0;
    int64_t zones = 0;
    for (const vWaveZoneRecord& zone : image.zones) {
        if (!vWaveZoneRecord::IsValidId(zone.id)) continue;
        length = std::max<int64_t>(length, zone.id + int64_t{1});
        ++zones;
    }
    return ZoneTableFits(length, zones, FramesOf(image.left.get(), guard));
}

bool ReadSampleImage(vObjReader& in, int32_t guard, vSampleImage& image) {
    if (!ReadRecord(in, image.header)) return false;
    image.header.name[vSampleHeader::kNameLength - 1] = '\0';
    image.header.KeepInRange();
    for (;;) {
        uint16_t tag = 0;
        if (!in.U16(tag)) return false;
        switch (tag) {
            case chunk_tag::kEnd:
                SettleChannels(image);
                return true;
            case chunk_tag::kWaveData:
                if (!ReadWaveData(in, guard, image)) return false;
                break;
            case chunk_tag::kZone:
                if (!ReadZone(in, image)) return false;
                break;
            default:
                return false;
        }
    }
}

}  // namespace

int32_t vSample::SaveTo(vChunkWriter<xFile>& out) {
    // The header tells the element count of the arrays the chunk holds; a right channel
    // that does not match the left one cannot be stored beside it.
    const int64_t frames = FramesOf(leftChannel, guardCount);
    const bool withRight = frames > 0 && rightChannel && rightChannel->count == leftChannel->count;
    vSampleHeader stored = header;
    if (frames > 0) stored.storedLength = leftChannel->count;

    out.BeginChunk(chunk_tag::kSample);
    out.PutRecord(stored);
    out.BeginChunk(chunk_tag::kWaveData);
    if (frames > 0) {
        const auto bytes = static_cast<size_t>(frames) * sizeof(float);
        out.Put(leftChannel->data + guardCount, bytes);
        if (withRight) out.Put(rightChannel->data + guardCount, bytes);
    }
    out.EndChunk();
    out.Terminator();
    for (int32_t i = 0; i < zones.GetCount(); ++i) {
        out.BeginChunk(chunk_tag::kZone);
        out.PutRecord(zones[i]->record);
        out.EndChunk();
        out.Terminator();
    }
    out.EndChunk();
    out.Terminator();
    return 1;
}

int32_t vSample::SaveToFile(xFile& file) {
    const bool saved = ReplaceFileContent(file, [this](xFile& to) {
        vChunkWriter<xFile> out(to);
        SaveTo(out);
        return out.ok();
    });
    return saved ? 1 : 0;
}

int32_t vSample::LoadFrom(vObjReader& in, vFramesSource source, bool needData) {
    vSampleImage image;
    image.header = header;
    image.source = source;
    if (!ReadSampleImage(in, guardCount, image) || !ZonesArePaidFor(image, guardCount)) return 0;
    if (needData && !image.left) return 0;
    Restore(image);
    return 1;
}

int32_t vSample::ReadUndoRecord(xFile& file, vFramesSource source) {
    if (!OpenStream(file, chunk_tag::kSample)) return 0;
    vObjReader in(file);
    return LoadFrom(in, source);
}

void vSample::AfterLoad() {
    IndexZones();
    PrepareData(guardCount);
}

void vSample::Restore(vSampleImage& image) {
    // The reader of delayed data looks at the arrays under the gate; a read of the file's
    // data under way ends first, and data that comes replaces the head that stood for it.
    const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
    vSampleReads::Cancel(this);
    // Nothing the audio thread finds leads to what goes next, and no voice holds it.
    if (owner) owner->UnpublishSample(this);
    PublishTable<vWaveZone>(zoneTable, {});
    SetChannelPointers(nullptr, nullptr);
    std::unique_ptr<vSampleHead> formerHead;
    if (image.left) formerHead.reset(std::atomic_ref<vSampleHead*>(head).exchange(nullptr, std::memory_order_acq_rel));
    DetachFromVoices();
    zones.DeleteAll();
    header = image.header;
    BindDisplayGetter();
    VDeleteAndNull(leftChannel);
    VDeleteAndNull(rightChannel);
    // The frames come with what they are of the sample's file; none leave it to give them.
    fileRead.frames = image.left ? image.source : vFramesSource::kUnread;
    fileRead.error = 0;
    leftChannel = image.left.release();
    rightChannel = image.right.release();
    for (const vWaveZoneRecord& stored : image.zones) {
        if (!vWaveZoneRecord::IsValidId(stored.id)) continue;
        auto* zone = new vWaveZone(this, stored.id);
        zone->record = stored;
        zones.Add(zone);
    }
    AfterLoad();
    if (owner) owner->IndexSamples();
}
