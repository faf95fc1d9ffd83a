/*
 * Opens or creates a WAVE file, checks its header chunk by chunk and writes headers back when the
 * length changes. Open on the base reads the header only to learn the sample format, then closes
 * and lets a new typed stream open the same file by name; on a typed stream the same Open ends
 * with that stream itself. Writing runs from BeginWrite through the write closure to EndWrite,
 * which flushes before it compares lengths. Failed writes do not stop the work but collect in
 * writeFailed, which callers must look at.
 */
#include "wave_source_base.h"

#include "riff_chunk_header.h"
#include "wave_source.h"
#include "platform/text/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr size_t kRiffHeader = 12;
// The 12 bytes of the RIFF header and the 8 of the format chunk's own header.
constexpr int64_t kFormatChunkStart = 20;  // where the format block begins
constexpr int32_t kMaxOtherChunks = 100;   // chunks the scan skips before giving up
// The RIFF size without loop block and data: "WAVE", the format chunk, the data header.
constexpr uint32_t kRiffSizeWithoutData = 36;

// The array type admits only four-letter literals, and their closing zero is not compared.
bool Is(const uint8_t* bytes, const char (&id)[5]) { return std::memcmp(bytes, id, 4) == 0; }

// Put together low byte first, whatever the machine's byte order or the alignment. The top byte is
// made unsigned before the shift, since 0x80 and above would run into the sign of an int.
uint32_t U32At(const uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void PutId(std::vector<uint8_t>& out, const char (&id)[5]) { out.insert(out.end(), id, id + 4); }

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Whether anything is at the path (a link itself, not its target), and whether a folder.
bool EntryAt(const std::string& path, bool& isFolder) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return false;
    isFolder = S_ISDIR(info.st_mode);
    return true;
}

}  // namespace

// The wanted format goes into the header of a created file; reading an existing file replaces it.
vWaveSourceBase::vWaveSourceBase(const vWaveFormat& wanted) : format(wanted) {}

// Closes the file directly, because a virtual call from here would no longer reach the typed
// stream.
vWaveSourceBase::~vWaveSourceBase() { file.Close(); }

// With blocks of 1899 frames, 1899 frames per pixel still draw from samples and 1900 use the
// overview. A width of 0 leaves the choice as it was.
void vWaveSourceBase::SetDisplayRatio(int32_t frames, int32_t pixels) {
    if (pixels != 0) useOverview = static_cast<int64_t>(frames) / pixels > overviewBlock;
}

vWaveSourceBase* vWaveSourceBase::Open(const AnsiString& name, int32_t flags, bool buildOverview) {
    Close();
    loopBlock = vWaveLoopBlock();
    frameCount = 0;
    pending = 0;
    writing = false;
    // Cleared after the Close above, which may set it for the file opened before.
    writeFailed = false;
    readPastEnd = false;
    readError = 0;
    ForgetCachedRanges();
    if (flags & kCreate) {
        Create(name);
    } else {
        struct stat info;
        // A file that is missing is created unless kMustExist forbids it, so flags of 0 do not
        // mean read only.
        if (stat(winpath::ForOpening(name.c_str()).c_str(), &info) == 0) {
            if (file.Assign(name) != 0) return nullptr;
        } else if ((flags & kMustExist) || !Create(name)) {
            return nullptr;
        }
    }
    fileName = name;
    // A file just created is read back as well; this is where blockAlign gets its value.
    if (!ReadHeader(flags)) {
        Close();
        return nullptr;
    }
    // BuildOverview does nothing on a stream that is not open and needs the channel objects, so
    // both come before it.
    open = true;
    MakeChannelSources();
    BindConverters();
    if (buildOverview) BuildOverview(overviewD);
    return MakeTypedSource(buildOverview);
}

// Fills format, loopBlock, dataOffset, blockAlign and frameCount from the file. The format chunk
// must come directly after the RIFF header. With kMustExist and a 16-byte format chunk the file
// must be longer than 44 bytes, so one that ends with an empty data chunk is refused.
bool vWaveSourceBase::ReadHeader(int32_t flags) {
    const int64_t size = file.GetSize();
    if (size < static_cast<int64_t>(kRiffHeader)) return false;
    uint8_t riff[kRiffHeader];
    if (file.Seek(0, 0) != 0 || file.Read(riff, sizeof riff, 1) != 1) return false;
    if (!Is(riff, "RIFF") || !Is(riff + 8, "WAVE")) return false;

    uint8_t fmt[kChunkHeader + vWaveFormat::kChunkPart];
    if (file.Read(fmt, sizeof fmt, 1) != 1 || !Is(fmt, "fmt ")) return false;
    const uint32_t formatSize = U32At(fmt + 4);
    // A shorter chunk does not hold the fields read from it.
    if (formatSize < vWaveFormat::kChunkPart) return false;
    // With kMustExist there must be room for a data chunk header after the format chunk.
    if ((flags & kMustExist) && size <= kFormatChunkStart + formatSize + static_cast<int64_t>(kChunkHeader))
        return false;
    // Starts from the present format, so the fields beyond the part read from the file keep their
    // values.
    uint8_t block[vWaveFormat::kSize];
    format.WriteTo(block);
    std::memcpy(block, fmt + kChunkHeader, vWaveFormat::kChunkPart);
    format.ReadFrom(block);
    // This test is wider than what can be streamed: 24-bit PCM passes here but gets no typed
    // stream in MakeTypedSource.
    const bool knownTag = format.formatTag == vWaveFormat::kPcm || format.formatTag == vWaveFormat::kFloat ||
                          format.formatTag == vWaveFormat::kExtensible;
    if (!knownTag || format.channels < 1 || format.channels > kMaxChannels || format.sampleRate == 0 ||
        format.bitsPerSample < 8 || format.bitsPerSample > 32)
        return false;

    // The chunks after the format chunk, up to "data".
    int64_t position = kFormatChunkStart + formatSize + (formatSize & 1);
    // Loop chunks are not counted; the hundredth chunk of another kind ends the scan with a
    // refusal.
    int32_t others = 0;
    for (;;) {
        // Also ends the scan of a file without a data chunk, once no further chunk header fits.
        if (position + static_cast<int64_t>(kChunkHeader) > size) return false;
        uint8_t header[kChunkHeader];
        if (file.Seek(static_cast<int32_t>(position), 0) != 0 || file.Read(header, sizeof header, 1) != 1)
            return false;
        position += kChunkHeader;
        const uint32_t chunkSize = U32At(header + 4);
        if (Is(header, "data")) {
            dataSize = chunkSize;
            break;
        }
        if (Is(header, "smpl")) {
            // Zeroed, so what a short loop chunk does not fill is defined.
            uint8_t body[vWaveLoopBlock::kBodySize] = {};
            const auto n = static_cast<int32_t>(
                std::min<int64_t>({chunkSize, static_cast<int64_t>(sizeof body), size - position}));
            const int32_t got = file.Read2(body, n);
            loopBlock.Take(header, chunkSize, body, static_cast<size_t>(std::max(got, 0)));
        } else if (++others >= kMaxOtherChunks) {
            return false;
        }
        // Chunks are padded to an even length: one of 5 bytes is passed over as 6.
        position += static_cast<int64_t>(chunkSize) + (chunkSize & 1);
    }
    dataOffset = static_cast<int32_t>(position);
    // Worked out from channels and bits, not taken from the file's own field: 16-bit stereo gives
    // 4.
    blockAlign = format.channels * format.bitsPerSample / 8;
    // The frames the file really holds, whatever its data size claims.
    const int64_t held = std::min<int64_t>(dataSize, size - position);
    // A data size of 1000 with 402 bytes left in the file gives 100 frames of 4 bytes; the 2 odd
    // bytes are dropped.
    frameCount = blockAlign ? static_cast<int32_t>(held / blockAlign) : 0;
    return true;
}

// Null when the format has no typed stream or the second opening fails.
vWaveSourceBase* vWaveSourceBase::MakeTypedSource(bool buildOverview) {
    std::unique_ptr<vWaveSourceBase> typed;
    if (format.formatTag == vWaveFormat::kPcm) {
        switch (format.bitsPerSample) {
            case 8: typed = std::make_unique<vWaveSource<int8_t>>(format); break;
            case 16: typed = std::make_unique<vWaveSource<int16_t>>(format); break;
            case 32: typed = std::make_unique<vWaveSource<int32_t>>(format); break;
            default: break;
        }
    } else if (format.formatTag == vWaveFormat::kFloat && format.bitsPerSample == 32) {
        typed = std::make_unique<vWaveSource<float>>(format);
    }
    // Must come before the typed stream opens the file, since a header written by Create may still
    // be held in memory.
    Close();
    // A header written here that did not reach the file is no file to go on with.
    if (writeFailed) return nullptr;
    // Flags of 0, because kCreate would delete the file again.
    if (typed && !typed->Open(fileName, 0, buildOverview)) typed.reset();
    return typed.release();
}

// Leaves the header fields and writeFailed as they are, so both can still be asked for afterwards.
void vWaveSourceBase::Close() {
    open = false;
    file.Close();
    // What the file's stream still held goes out as it closes.
    if (file.WriteError() != 0) writeFailed = true;
}

bool vWaveSourceBase::Create(const AnsiString& name) {
    Close();
    const std::string path = winpath::ForOpening(name.c_str());
    bool isFolder = false;
    // Removing the entry instead of emptying it leaves a link's target and other hard links
    // untouched. A folder is not removed.
    if (EntryAt(path, isFolder) && !isFolder) unlink(path.c_str());
    if (file.Create(name, 0) != 0) return false;
    fileName = name;
    open = true;
    FillHeader(0);
    WriteHeader();
    return true;
}

// Changes only the fields in memory; WriteHeader must follow. For 1000 frames of 16-bit stereo,
// dataSize is 4000 and riffSize 4036, or 4128 with the loop block.
void vWaveSourceBase::FillHeader(int32_t frames) {
    frames = std::max(frames, 0);
    const uint64_t bytes = static_cast<uint64_t>(format.channels) * (format.bitsPerSample / 8) * frames;
    dataSize = static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
    riffSize = kRiffSizeWithoutData + dataSize + (loopBlock.IsPresent() ? vWaveLoopBlock::kSize : 0);
    frameCount = frames;
}

// The header is 44 bytes, or 136 with the loop block, and frames already in the file are not
// moved. Whether there is a loop block must therefore be settled before frames are written.
void vWaveSourceBase::WriteHeader() {
    std::vector<uint8_t> header;
    PutId(header, "RIFF");
    PutU32(header, riffSize);
    PutId(header, "WAVE");
    PutId(header, "fmt ");
    PutU32(header, vWaveFormat::kChunkPart);
    uint8_t block[vWaveFormat::kSize];
    format.WriteTo(block);
    header.insert(header.end(), block, block + vWaveFormat::kChunkPart);
    if (loopBlock.IsPresent()) {
        uint8_t loops[vWaveLoopBlock::kSize];
        loopBlock.WriteTo(loops);
        header.insert(header.end(), loops, loops + sizeof loops);
    }
    PutId(header, "data");
    PutU32(header, dataSize);
    if (file.Seek(0, 0) != 0) writeFailed = true;
    WriteBytes(header.data(), header.size());
    dataOffset = static_cast<int32_t>(header.size());
}

void vWaveSourceBase::SetLength(int32_t frames, bool fromStart) {
    if (!open) return;
    frames = std::max(frames, 0);
    // Kept here because FillHeader overwrites frameCount.
    int32_t old = frameCount;
    FillHeader(frames);
    WriteHeader();
    if (fromStart) old = 0;
    // Uses the data offset WriteHeader has just set, so it must run after it.
    const auto cutAt = [&](int32_t keep) {
        const int64_t bytes = dataOffset + static_cast<int64_t>(keep) * blockAlign;
        if (bytes > INT32_MAX || file.ChSize(static_cast<int32_t>(bytes)) != 0) writeFailed = true;
    };
    if (old > frames) cutAt(frames);
    if (old < frames) {
        // Growing from 1000 to 1500 frames first cuts the file behind frame 999, which removes any
        // bytes after the old data, then adds 500 silent frames.
        cutAt(old);
        WriteSilence(old, frames - old);
    }
    // The random block may still hold frames that were cut or replaced.
    ForgetCachedRanges();
}

void vWaveSourceBase::BeginWrite(int32_t position) {
    // Ends a bracket still open, so its pending frames go to their own position before
    // writePosition changes. A negative position does only this.
    EndWrite();
    if (position < 0) return;
    writing = true;
    writePosition = position;
}

void vWaveSourceBase::EndWrite() {
    if (!writing) return;
    FlushWrites();
    // After the flush writePosition is the frame behind the last one written. In a file of 1000
    // frames, 200 written from 900 end at 1100 and grow the header; 50 end at 950 and leave it
    // alone.
    if (frameCount < writePosition) {
        FillHeader(writePosition);
        WriteHeader();
    }
    writing = false;
}

// The bytes go as one item, so a partly written block counts as failed.
void vWaveSourceBase::WriteBytes(const void* bytes, size_t n) {
    if (n == 0) return;
    if (n > INT32_MAX || file.Write(bytes, static_cast<uint32_t>(n), 1) != 1) writeFailed = true;
}

// Makes the next GetSample load its block anew. Read does not look at the streaming range, so
// streamed frames stay as buffered until the next LoadBlock.
void vWaveSourceBase::ForgetCachedRanges() {
    randomFirst = randomLast = -1;
    streamFirst = streamLast = -1;
}
