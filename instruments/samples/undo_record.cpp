/*
 * Gives an undo record its file on disk and takes it away again. CreateFile tries one name after
 * another until one can be created, then puts the inherited stream on it. diskPath is set only
 * after that has worked; RemoveFile, which the destructor also runs, goes by it to tell whether
 * there is a file to delete.
 */
#include "undo_record.h"

#include "undo_file_name.h"
#include "platform/text/codepage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Descriptions are the editor's texts; in a file name they keep to one component of a
// length that every file system takes.
constexpr int kDescriptionBytes = 96;
constexpr int32_t kNameAttempts = 100;

std::string DescriptionForFileName(const AnsiString& description) {
    // The cut counts bytes of the one-byte code page, so it splits no character, but the UTF-8
    // text may come out longer than 96 bytes.
    std::string safe = description.str().substr(0, kDescriptionBytes);
    for (char& c : safe) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':') c = '_';
    }
    return cp1251::ToUtf8(safe);
}

}  // namespace

vUndoRec::vUndoRec(const void* fromContext, const AnsiString& text) : description(text) {
    if (fromContext) std::memcpy(context, fromContext, kContextSize);
}

vUndoRec::~vUndoRec() { RemoveFile(); }

bool vUndoRec::CreateFile() {
    RemoveFile();
    const std::string suffix = "--" + DescriptionForFileName(description);
    for (int32_t attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string base = MakeUndoFileName(attempt);
        if (base.empty()) return false;
        const std::string path = base + suffix;
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        stream = fdopen(fd, "w+b");
        if (!stream) {
            close(fd);
            // The file exists by now but diskPath is still empty, so RemoveFile would leave it
            // behind.
            unlink(path.c_str());
            return false;
        }
        diskPath = path;
        StoreName(AnsiString(cp1251::FromUtf8(path)));
        return true;
    }
    return false;
}

void vUndoRec::RemoveFile() {
    Close();
    if (diskPath.empty()) return;
    unlink(diskPath.c_str());
    diskPath.clear();
}
