/*
 * Holds one C stream per object and keeps reading, writing and resizing on it consistent. Reads
 * and writes pass through Turn, which seeks when the direction changes; failed writes end in the
 * stored write error, failed reads in readError_. Create, ChSize and Assign call one another:
 * Create makes the file, ChSize closes and resizes it through a descriptor, and Assign opens it
 * again, or calls Create when the path is not there.
 */
#include "dfile.h"

#include "platform/text/paths.h"
#include "platform/win/files/write_out.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string DiskPath(const char* name) { return winpath::ForOpening(name); }

// Stored with release and loaded with acquire, so a reading thread that sees a hook also sees what
// was set up before it.
std::atomic<dFile::ReadFaultHook> readFaultHook{nullptr};

// Something other than a regular file (a folder, a pipe, a device) sits at the path:
// opening it could block or read without end, so the file classes refuse it.
bool SomethingElseAt(const std::string& path) {
    // stat follows links, so a link to a folder is refused too, while a missing path gives false
    // and can still be created.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace

dFile::dFile(const char* name) {
    isMemory = 0;
    size = 0;
    if (name) Assign(name);
}

dFile::~dFile() { Close(); }

int32_t dFile::Create(const AnsiString& name, int32_t initialSize) {
    size = initialSize == -1 ? 0 : initialSize;
    Close();
    // Cleared only after Close, which may itself record an error of the previous file.
    ClearWriteError();
    if (!StoreName(name)) return 1;
    const std::string path = DiskPath(fileName);
    if (SomethingElseAt(path)) return 1;
    stream = std::fopen(path.c_str(), "wb+");
    if (!stream) return 1;
    // ChSize reopens through Assign, which finds the file fopen has just made, so the calls do not
    // circle back here.
    return ChSize(size) == 0 ? 0 : 1;
}

int32_t dFile::Assign(const AnsiString& name) {
    Close();
    ClearWriteError();
    if (!StoreName(name)) return 1;
    const std::string path = DiskPath(fileName);
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return Create(name, -1);
    if (!S_ISREG(info.st_mode)) return 1;
    stream = std::fopen(path.c_str(), "rb+");
    if (!stream) stream = std::fopen(path.c_str(), "rb");
    if (!stream) return 1;
    size = GetSize();
    return 0;
}

int32_t dFile::ChSize(int32_t newSize) {
    if (!stream) return 1;
    // The buffered bytes must reach the file before the cut. With 10 bytes written and newSize 4,
    // a later write-out would put bytes back beyond the cut.
    Close();
    const int fd = open(DiskPath(fileName).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return 1;
    if (ftruncate(fd, newSize) != 0) NoteWriteError(errno);
    if (close(fd) != 0) NoteWriteError(errno);
    // The same file again: a failed write-out of it stays the file's.
    const int kept = WriteError();
    // Assign clears the stored error, hence the copy taken before it and put back after.
    const int32_t reopened = Assign(AnsiString(fileName));
    if (kept != 0) NoteWriteError(kept);
    return kept == 0 ? reopened : 1;
}

int32_t dFile::Seek(int32_t offset, int origin) {
    if (!stream) return 1;
    direction_ = Direction::None;
    if (std::fseek(stream, offset, origin) == 0) return 0;
    KeepStreamError();
    return 1;
}

int32_t dFile::Tell() { return stream ? static_cast<int32_t>(std::ftell(stream)) : 0; }

int32_t dFile::GetSize() {
    if (!stream) return -1;
    // Seeking to the end writes out pending bytes first, so they count: 100 bytes on disk plus 20
    // buffered at the end give 120. The position is then restored.
    const long here = std::ftell(stream);
    if (std::fseek(stream, 0, SEEK_END) != 0) KeepStreamError();
    const long end = std::ftell(stream);
    std::fseek(stream, here, SEEK_SET);
    direction_ = Direction::None;
    return static_cast<int32_t>(end);
}

void dFile::Rewind() {
    if (!stream) return;
    if (std::fseek(stream, 0, SEEK_SET) != 0) KeepStreamError();
    std::clearerr(stream);
    direction_ = Direction::None;
}

void dFile::Close() {
    if (!stream) return;
    // fclose writes out what the stream holds.
    const int fault = WriteOutFault(vWriteOut::kClose, fileName);
    if (std::fclose(stream) != 0) NoteWriteError(errno);
    if (fault != 0) {
        NoteWriteError(fault);
        errno = fault;
    }
    stream = nullptr;
    direction_ = Direction::None;
}

void dFile::Turn(Direction next) {
    // A seek by 0 keeps the position and satisfies the C library. Two writes in a row cost no
    // seek; a write followed by a read costs one.
    if (direction_ != Direction::None && direction_ != next && std::fseek(stream, 0, SEEK_CUR) != 0)
        KeepStreamError();
    direction_ = next;
}

void dFile::KeepStreamError() {
    // A seek refused for its offset, such as -5 from the start, sets no error flag and so is not
    // taken for a lost write. Call this right after the failing call, while errno is still its
    // own.
    if (!std::ferror(stream)) return;
    NoteWriteError(errno);
    std::clearerr(stream);
}

void dFile::SetReadFaultHook(ReadFaultHook hook) { readFaultHook.store(hook, std::memory_order_release); }

size_t dFile::ReadItems(void* buffer, size_t itemSize, size_t itemCount) {
    Turn(Direction::Reading);
    readError_ = 0;
    vReadFault fault;
    if (const ReadFaultHook hook = readFaultHook.load(std::memory_order_acquire))
        fault = hook(fileName, std::ftell(stream), itemSize * itemCount);
    // The bound is in bytes and rounds down to whole items: most 10 with itemSize 4 allows 2. The
    // callers rule out itemSize 0, which would divide by zero here.
    if (fault.most >= 0) itemCount = std::min(itemCount, static_cast<size_t>(fault.most) / itemSize);
    const size_t got = std::fread(buffer, itemSize, itemCount, stream);
    if (fault.error != 0) {
        readError_ = fault.error;
    } else if (got < itemCount && std::ferror(stream)) {
        // EIO stands in when errno is 0, so a failed read never looks like the file's end.
        readError_ = errno != 0 ? errno : EIO;
        std::clearerr(stream);
    }
    return got;
}

int32_t dFile::Read(void* buffer, uint32_t itemSize, uint32_t itemCount) {
    if (!stream || itemSize == 0 || itemCount == 0) return 0;
    return static_cast<int32_t>(ReadItems(buffer, itemSize, itemCount));
}

int32_t dFile::Write(const void* buffer, uint32_t itemSize, uint32_t itemCount) {
    if (!stream || itemSize == 0 || itemCount == 0) return 0;
    Turn(Direction::Writing);
    // An injected fault returns before fwrite, so nothing of this call enters the buffer.
    if (const int fault = WriteOutFault(vWriteOut::kWrite, fileName)) {
        NoteWriteError(fault);
        errno = fault;
        return 0;
    }
    const size_t written = std::fwrite(buffer, itemSize, itemCount, stream);
    if (written < itemCount) {
        NoteWriteError(errno);
        std::clearerr(stream);
    }
    return static_cast<int32_t>(written);
}

int32_t dFile::WriteS(const AnsiString& text) {
    // The text goes out as a single item, so success gives 1 and not the length; empty text gives
    // 0. The qualified call bypasses an override of Write in a derived class.
    return dFile::Write(text.c_str(), static_cast<uint32_t>(text.Length()), 1);
}

void dFile::Flush() {
    // The buffer goes to the kernel, where every other reader sees the file's new size
    // and time, and then to the disk, so that a save survives a crash that follows it.
    if (!stream) return;
    // If the buffer cannot be written out, the sync is skipped, as the file lacks those bytes
    // anyway.
    if (std::fflush(stream) != 0) {
        KeepStreamError();
        return;
    }
    // A save's own stream has no descriptor: the save commits its file.
    const int fd = fileno(stream);
    if (fd < 0) return;
    if (const int fault = WriteOutFault(vWriteOut::kSync, fileName)) NoteWriteError(fault);
    else if (fsync(fd) != 0) NoteWriteError(errno);
}

int32_t dFile::Read2(void* buffer, int32_t n) {
    if (!stream || n <= 0) return 0;
    // Items of one byte make the result a byte count, so a short read still reports what came.
    return static_cast<int32_t>(ReadItems(buffer, 1, static_cast<size_t>(n)));
}

void dFile::DropReadAhead() {
    // fflush gives back what a reading stream buffered (and writes out what a writing one
    // holds); the position stays.
    if (stream && std::fflush(stream) != 0) KeepStreamError();
}

int32_t dFile::LongRead(void* buffer, uint32_t n) {
    if (!stream || n == 0) return 0;
    // With a single item of n bytes, a short read gives 0 even though the buffer may be partly
    // filled.
    return ReadItems(buffer, n, 1) == 1 ? 1 : 0;
}

int32_t dFile::WrLog(const char* text) {
    Write(text, static_cast<uint32_t>(std::char_traits<char>::length(text)), 1);
    WriteS("\r\n");
    return 0;
}

int32_t dFile::WrLog(const AnsiString& text) {
    WriteS(text);
    return 0;
}

int32_t dFile::Remove() {
    Close();
    if (fileName[0] == '\0') return -1;
    const std::string path = DiskPath(fileName);
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
    return unlink(path.c_str()) == 0 ? 0 : -1;
}
