/*
 * Turns a sample into a nested, tagged byte image in a file and takes such an image apart again.
 * Writing streams straight to the file through ChunkWriter, which goes back to fill in each length
 * once the chunk is complete. Reading loads the whole file into memory first and parses it with
 * ImageReader, whose reads check the bytes left before they move on. The result goes into a
 * vUndoImage, never into a sample, and the header has to be parsed first because the wave data is
 * measured against its stored length.
 */
#include "instruments/undo_image.h"

#include "instruments/sample.h"
#include "instruments/wave_zone.h"
#include "storage/xfile.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

static_assert(std::endian::native == std::endian::little, "wave data is stored as little-endian floats");

namespace {

constexpr uint16_t kSampleTag = 2;
constexpr uint16_t kZoneTag = 4;
constexpr uint16_t kWaveDataTag = 5;
// Tag (2), length (4) and the header record's own size field (2): the least that ReadUndoImage
// takes before the first inner tag.
constexpr size_t kSmallestImage = 8;

// Chunks over an xFile: the tag, a length placeholder patched when the chunk ends, and
// the terminator after it.
class ChunkWriter {
public:
    explicit ChunkWriter(xFile& file) : file_(file) {}

    // A failed write is only noted here and the writing goes on; ok() stays false from then on, so
    // one test at the end covers the whole image.
    void Put(const void* bytes, size_t n) {
        if (n > 0 && file_.Write(bytes, static_cast<uint32_t>(n), 1) != 1) ok_ = false;
    }
    void PutU16(uint16_t v) {
        const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        Put(b, sizeof b);
    }
    void PutU32(uint32_t v) {
        const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
        Put(b, sizeof b);
    }
    // Remembers where the length field lies. The positions form a stack because the wave and zone
    // chunks are written while the sample chunk is still open.
    void Begin(uint16_t tag) {
        PutU16(tag);
        open_.push_back(file_.Tell());
        PutU32(0);
    }
    // The length includes its own 4 bytes: 10 frames of one channel give 4 + 40 = 44. The second
    // seek returns to the chunk's end, without which the next write would land on the chunk's
    // contents.
    void End() {
        const int32_t start = open_.back();
        open_.pop_back();
        const int32_t end = file_.Tell();
        if (file_.Seek(start, 0) != 0) ok_ = false;
        PutU32(static_cast<uint32_t>(end - start));
        if (file_.Seek(end, 0) != 0) ok_ = false;
    }
    void Terminator() { PutU16(0); }
    bool ok() const { return ok_; }

private:
    xFile& file_;
    std::vector<int32_t> open_;
    bool ok_ = true;
};

// The frames of a channel array: its elements without the guards.
void PutFrames(ChunkWriter& out, const vArray<float>* array, int32_t guard) {
    if (!array || array->count <= 2 * guard) return;
    out.Put(array->data + guard, static_cast<size_t>(array->count - 2 * guard) * sizeof(float));
}

// Bounded reads from the image held in memory.
class ImageReader {
public:
    explicit ImageReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // pos_ never passes the size, so the subtraction cannot wrap, whereas pos_ + n could for a
    // huge n.
    bool Has(size_t n) const { return n <= bytes_.size() - pos_; }
    bool U16(uint16_t& v) {
        if (!Has(2)) return false;
        v = static_cast<uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (!Has(4)) return false;
        v = 0;
        for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return true;
    }
    // A record with a u16 size field: its stored image (size field included) as far as
    // the record knows it; the excess of a longer one is skipped.
    template <class Record>
    bool ReadRecord(Record& record) {
        const size_t at = pos_;
        uint16_t stored = 0;
        if (!U16(stored)) return false;
        // The size field counts itself, so a stored size of 0 or 1 is taken as a record without a
        // body.
        const size_t body = stored > 2 ? stored - 2u : 0u;
        if (!Has(body)) return false;
        record.ReadFrom(bytes_.data() + at, 2 + body);
        pos_ += body;
        return true;
    }
    bool Floats(float* to, size_t n) {
        // Dividing the bytes left, not multiplying n, keeps the test from overflowing.
        if (n > (bytes_.size() - pos_) / sizeof(float)) return false;
        std::memcpy(to, bytes_.data() + pos_, n * sizeof(float));
        pos_ += n * sizeof(float);
        return true;
    }

private:
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
};

// The stored length includes a guard at both ends; the file holds only the frames between them. A
// null result means that the image ran out of bytes.
std::unique_ptr<vArray<float>> ReadChannel(ImageReader& in, int32_t storedLength, int32_t guard) {
    auto array = std::make_unique<vArray<float>>();
    array->Resize(storedLength);
    if (!in.Floats(array->data + guard, static_cast<size_t>(storedLength - 2 * guard))) return nullptr;
    return array;
}

bool ReadWaveData(ImageReader& in, int32_t guard, vUndoImage& image) {
    uint32_t length = 0;
    if (!in.U32(length) || length < 4) return false;
    const uint64_t dataBytes = length - 4u;
    if (!in.Has(dataBytes)) return false;
    const int32_t storedLength = image.header.storedLength;
    image.left.reset();
    image.right.reset();
    if (dataBytes > 0) {
        // The chunk tells how many channels it holds: one or two of the header's frames.
        if (storedLength <= 2 * guard) return false;
        // With a stored length of 108 and a guard of 4, one channel is 100 frames or 400 bytes:
        // 800 data bytes are two channels, 600 leave a remainder and 1200 would be three, so both
        // of these are refused.
        const uint64_t channelBytes = static_cast<uint64_t>(storedLength - 2 * guard) * sizeof(float);
        const uint64_t channels = dataBytes / channelBytes;
        if (dataBytes % channelBytes != 0 || channels < 1 || channels > 2) return false;
        image.left = ReadChannel(in, storedLength, guard);
        if (!image.left) return false;
        if (channels == 2 && !(image.right = ReadChannel(in, storedLength, guard))) return false;
    }
    uint16_t terminator = 0;
    return in.U16(terminator) && terminator == 0;
}

bool ReadZone(ImageReader& in, vUndoImage& image) {
    uint32_t length = 0;
    vWaveZoneRecord record;
    uint16_t terminator = 0;
    if (!in.U32(length) || !in.ReadRecord(record) || !in.U16(terminator) || terminator != 0) return false;
    image.zones.push_back(record);
    return true;
}

}  // namespace

bool WriteUndoImage(const vSample& sample, xFile& file) {
    // Reckoned for two channels with their guards even when the sample has one, so the estimate
    // errs on the high side. It is tested before the first write, leaving the file untouched on
    // refusal.
    const int64_t channelBytes = static_cast<int64_t>(sample.header.storedLength) * sizeof(float);
    if (channelBytes * 2 + vSampleHeader::kSize + sample.zones.GetCount() * 80 >
        std::numeric_limits<int32_t>::max())
        return false;
    if (file.Seek(0, 0) != 0) return false;
    ChunkWriter out(file);
    // Stays open until the last zone is written, so that the sample's length spans all the inner
    // chunks.
    out.Begin(kSampleTag);
    uint8_t header[vSampleHeader::kSize];
    sample.header.WriteTo(header);
    out.Put(header, sizeof header);
    out.Begin(kWaveDataTag);
    PutFrames(out, sample.leftChannel, sample.guardCount);
    PutFrames(out, sample.rightChannel, sample.guardCount);
    out.End();
    out.Terminator();
    for (int32_t i = 0; i < sample.zones.GetCount(); ++i) {
        uint8_t record[vWaveZoneRecord::kSize];
        sample.zones[i]->record.WriteTo(record);
        out.Begin(kZoneTag);
        out.Put(record, sizeof record);
        out.End();
        out.Terminator();
    }
    out.End();
    out.Terminator();
    file.Flush();
    return out.ok();
}

// On false the image may be partly filled and has to be thrown away. Zones are appended to those
// already in it, so it should come in empty.
bool ReadUndoImage(xFile& file, const vSampleHeader& current, int32_t guardCount, vUndoImage& image) {
    const int32_t size = file.GetSize();
    if (size < static_cast<int32_t>(kSmallestImage) || file.Seek(0, 0) != 0) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (file.Read(bytes.data(), static_cast<uint32_t>(size), 1) != 1) return false;
    ImageReader in(std::move(bytes));
    uint16_t tag = 0;
    uint32_t length = 0;
    image.header = current;
    if (!in.U16(tag) || !in.U32(length) || !in.ReadRecord(image.header)) return false;
    if (image.header.storedLength < 0) return false;
    // The inner readers consume their own chunk's terminator, so a 0 met here is the one that
    // closes the sample. It is the only way to succeed: running out of bytes before it ends the
    // loop and returns false.
    while (in.U16(tag)) {
        switch (tag) {
            case 0:
                return true;
            case kWaveDataTag:
                if (!ReadWaveData(in, guardCount, image)) return false;
                break;
            case kZoneTag:
                if (!ReadZone(in, image)) return false;
                break;
            default:
                return false;
        }
    }
    return false;
}
