#include "replace_file.h"

#include "platform/text/paths.h"
#include "platform/win/files/file_replace.h"
#include "dfile.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// true when the write landed and no write-out of the file failed; errno then holds the
// failure's reason.
bool Landed(bool written, const xFile& file) {
    if (file.WriteError() != 0) errno = file.WriteError();
    return written && file.WriteError() == 0;
}

bool WriteInPlace(xFile& file, const std::function<bool(xFile&)>& write) {
    file.ClearWriteError();
    if (file.GetSize() != 0 && file.ChSize(0) != 0) return Landed(false, file);
    if (file.Seek(0, 0) != 0) return Landed(false, file);
    const bool written = write(file);
    file.Flush();
    return Landed(written, file);
}

// The content written into the stream of a new temporary file.
bool WriteStream(std::FILE* to, const std::function<bool(xFile&)>& write) {
    dFile content;
    content.stream = to;
    const bool written = write(content);
    content.stream = nullptr;  // the stream stays its owner's
    return Landed(written, content) && std::fflush(to) == 0 && std::ferror(to) == 0;
}

}  // namespace

bool ReplaceFileContent(xFile& file, const std::function<bool(xFile& to)>& write) {
    auto* disk = dynamic_cast<dFile*>(&file);
    if (!disk || file.isMemory || file.GetSize() <= 0) return WriteInPlace(file, write);
    const AnsiString name(file.fileName);
    const bool saved = ReplaceDiskFile(winpath::ForOpening(name.str()),
                                       [&](std::FILE* to) { return WriteStream(to, write); });
    if (!saved) return false;
    // The object opens again on what the name holds now.
    file.Close();
    return file.Assign(name) == 0;
}

bool SaveWholeFile(const AnsiString& name, const std::function<bool(xFile& to)>& write) {
    return !name.IsEmpty() &&
           ReplaceDiskFile(winpath::ForOpening(name.str()), [&](std::FILE* to) { return WriteStream(to, write); });
}

bool SaveWholeFileByName(const AnsiString& name, const std::function<bool(const AnsiString& temporary)>& write) {
    if (name.IsEmpty()) return false;
    const AnsiString temporary = name + TemporarySuffix().c_str();
    return ReplaceDiskFileByName(winpath::ForOpening(name.str()), winpath::ForOpening(temporary.str()),
                                 [&] { return write(temporary); });
}
