/*
 * Writes through one open stream, file_, whose header is written twice: by the constructor with
 * zero frames, to take up its space, and by finish() with the real counts. In between, write()
 * appends interleaved samples and counts the frames. finish() then renames the temporary file over
 * the target or copies it into a device or FIFO. A null file_ marks the writer as done: write()
 * then throws, while finish() and discard() do nothing.
 */
#include "wave_writer.h"

#include "host_error.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vsthost {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// RIFF sizes are 32 bits; leave room for the header.
constexpr uint64_t kMaxDataBytes = 0xffffffffULL - 64;

// Shifting puts the low byte first, as WAVE files need, whatever the machine's byte order: 0x1234
// becomes 34 12.
void appendU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void appendU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void appendTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

size_t bytesPerSample(SampleFormat format) { return format == SampleFormat::Float32 ? 4 : 2; }

// A new file beside `path` with a unique name, open for writing with the permissions a
// newly created file gets; its name goes to `temporaryPath`. Null with errno set on failure.
std::FILE* createBeside(const std::string& path, std::string& temporaryPath) {
    // The same folder keeps the file on the target's file system, which the final rename() needs.
    std::string name = path + ".partial-XXXXXX";
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) return nullptr;
    // mkstemp makes the file private to its owner. The umask can only be read by setting it, so it
    // is put straight back; 022 gives 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    std::FILE* file = fchmod(descriptor, 0666 & ~mask) == 0 ? fdopen(descriptor, "wb") : nullptr;
    if (!file) {
        // close() and remove() may change errno, which the caller turns into its message.
        const int error = errno;
        close(descriptor);
        std::remove(name.c_str());
        errno = error;
        return nullptr;
    }
    temporaryPath = name;
    return file;
}

// Where the file goes: the path itself, or what a symbolic link at it names (the link
// stays). Throws HostError for a folder.
std::string resolveTarget(const std::string& path, bool& streamed) {
    std::string target = path;
    struct stat entry {};
    // lstat looks at the link itself, stat further down at what it names. A link to nothing makes
    // realpath fail, while a plain path that does not exist yet passes as a new regular file.
    if (lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
        char* real = realpath(path.c_str(), nullptr);
        if (!real) throw HostError("cannot create " + path + ": the link names nothing that can be written");
        target = real;
        std::free(real);
    }
    streamed = false;
    if (stat(target.c_str(), &entry) == 0) {
        if (S_ISDIR(entry.st_mode)) throw HostError("cannot create " + path + ": it is a folder");
        streamed = !S_ISREG(entry.st_mode);
    }
    return target;
}

// Copies the whole of `from` into the node at `target` (a device, a FIFO), opened for
// writing as it is: never created, truncated or replaced.
bool copyInto(std::FILE* from, const std::string& target) {
    if (std::fflush(from) != 0 || std::fseek(from, 0, SEEK_SET) != 0) return false;
    const int to = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (to < 0) return false;
    bool ok = true;
    char block[65536];
    size_t count;
    while (ok && (count = std::fread(block, 1, sizeof block, from)) > 0) {
        for (size_t done = 0; ok && done < count;) {
            // write() may take fewer bytes than asked, so the loop goes on from done; a call
            // interrupted by a signal is repeated.
            const ssize_t written = ::write(to, block + done, count - done);
            if (written < 0 && errno == EINTR) continue;
            ok = written > 0;
            if (ok) done += static_cast<size_t>(written);
        }
    }
    ok = ok && !std::ferror(from);
    const int error = errno;
    ok = close(to) == 0 && ok;
    if (!ok) errno = error;
    return ok;
}

}  // namespace

// Rounds down to whole frames: stereo float takes 8 bytes a frame, so 4294967231 / 8 gives
// 536870903. Fewer than one channel must not reach the division.
uint64_t WaveWriter::maxFrames(int channels, SampleFormat format) {
    return channels < 1 ? 0 : kMaxDataBytes / (static_cast<uint64_t>(channels) * bytesPerSample(format));
}

WaveWriter::WaveWriter(const std::string& path, int channels, uint32_t sampleRate, SampleFormat format)
    : path_(path), channels_(channels), sampleRate_(sampleRate), format_(format) {
    if (channels < 1 || channels > 1024) throw HostError("a WAVE file needs 1 to 1024 channels");
    if (sampleRate == 0) throw HostError("a WAVE file needs a sample rate");
    // A regular file (or a new one) gets the samples beside it and is replaced at the end;
    // a device or a FIFO gets them from a temporary file of the system's at the end.
    target_ = resolveTarget(path, streamed_);
    file_ = streamed_ ? std::tmpfile() : createBeside(target_, temporaryPath_);
    if (!file_) throw HostError("cannot create " + path + ": " + std::strerror(errno));
    try {
        writeHeader();
    } catch (const HostError&) {
        // The destructor does not run for an object whose constructor throws, so the temporary
        // file has to be removed here.
        discard();
        throw;
    }
}

WaveWriter::~WaveWriter() { discard(); }

void WaveWriter::discard() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    // A tmpfile() stream has no name to remove; closing it deletes the file.
    if (!streamed_) std::remove(temporaryPath_.c_str());
}

void WaveWriter::writeHeader() {
    const bool isFloat = format_ == SampleFormat::Float32;
    const auto sampleBytes = static_cast<uint16_t>(bytesPerSample(format_));
    // At most 1024 * 4 = 4096, given the constructor's channel limit, so 16 bits are enough.
    const uint16_t blockAlign = static_cast<uint16_t>(channels_ * sampleBytes);
    const uint64_t dataBytes = frames_ * blockAlign;
    // Float data carries the extended format block and the frame count ("fact").
    const uint32_t formatBytes = isFloat ? 18 : 16;
    // Counts the bytes between the RIFF size field and the samples: 4 + 26 + 12 + 8 = 50 for
    // float, 4 + 24 + 8 = 36 for 16-bit. It depends on the format alone, so the second header
    // covers the first exactly.
    const uint32_t headerBytes = 4 + (8 + formatBytes) + (isFloat ? 12 : 0) + 8;

    std::vector<uint8_t> header;
    appendTag(header, "RIFF");
    appendU32(header, static_cast<uint32_t>(headerBytes + dataBytes));
    appendTag(header, "WAVE");
    appendTag(header, "fmt ");
    appendU32(header, formatBytes);
    appendU16(header, isFloat ? kFormatFloat : kFormatPcm);
    appendU16(header, static_cast<uint16_t>(channels_));
    appendU32(header, sampleRate_);
    appendU32(header, sampleRate_ * blockAlign);
    appendU16(header, blockAlign);
    appendU16(header, static_cast<uint16_t>(sampleBytes * 8));
    if (isFloat) {
        appendU16(header, 0);
        appendTag(header, "fact");
        appendU32(header, 4);
        appendU32(header, static_cast<uint32_t>(frames_));
    }
    appendTag(header, "data");
    appendU32(header, static_cast<uint32_t>(dataBytes));
    put(header.data(), header.size());
}

void WaveWriter::write(const float* const* channels, int32_t frames) {
    if (!file_) throw HostError(path_ + " is already finished");
    if (frames <= 0) return;
    // Checked before anything is written, so a block that does not fit leaves the file and frames_
    // as they were.
    if (frames_ + static_cast<uint64_t>(frames) > maxFrames(channels_, format_))
        throw HostError(path_ + ": a WAVE file cannot hold more than 4 GiB");

    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(frames) * channels_ * bytesPerSample(format_));
    for (int32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels_; ++c) {
            const float sample = channels[c][i];
            if (format_ == SampleFormat::Float32) {
                uint32_t bits;
                std::memcpy(&bits, &sample, sizeof bits);
                appendU32(bytes, bits);
            } else {
                // A NaN would pass through clamp, and lround has no defined result for it.
                const float clipped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
                // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767,
                // and 0.5 gives 16383.5, rounded to 16384.
                const auto value = static_cast<int16_t>(std::lround(clipped * 32767.0f));
                appendU16(bytes, static_cast<uint16_t>(value));
            }
        }
    }
    put(bytes.data(), bytes.size());
    frames_ += static_cast<uint64_t>(frames);
}

void WaveWriter::finish() {
    if (!file_) return;
    std::FILE* file = file_;
    bool ok = true;
    try {
        ok = std::fseek(file, 0, SEEK_SET) == 0;
        if (ok) writeHeader();
    } catch (const HostError&) {
        ok = false;
    }
    // Cleared only after writeHeader(), which writes through file_, and before the throws below,
    // so that the destructor does not close the stream again.
    file_ = nullptr;
    if (streamed_) {
        ok = ok && copyInto(file, target_);
        const int error = errno;
        std::fclose(file);
        if (!ok && error == EPIPE)
            throw HostError("cannot write " + path_ + ": its reader closed it before the whole file was written");
        if (!ok) throw HostError("cannot write " + path_ + ": " + std::strerror(error));
        return;
    }
    // fclose() writes out what is still buffered, so its result counts too. The rename runs only
    // if the steps before it succeeded, and it replaces an existing target in one step.
    ok = std::fclose(file) == 0 && ok;
    ok = ok && std::rename(temporaryPath_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        const int error = errno;
        std::remove(temporaryPath_.c_str());
        throw HostError("cannot finish " + path_ + ": " + std::strerror(error));
    }
}

void WaveWriter::put(const void* bytes, size_t size) {
    if (std::fwrite(bytes, 1, size, file_) != size)
        throw HostError("cannot write " + path_ + ": " + std::strerror(errno));
}

}  // namespace vsthost
