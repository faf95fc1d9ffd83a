// qx: loading from and saving to files. It lives with the file classes it needs, above
// the foundation library.
#include "foundation/qx.h"

#include "platform/text/paths.h"
#include "dfile.h"
#include "replace_file.h"

#include <sys/stat.h>

#include <memory>

namespace {

bool RegularFileExists(const AnsiString& name) {
    struct stat info;
    return stat(winpath::ForOpening(name.str()).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool qx::LoadFrom(xFile& file, int32_t n) {
    int32_t size = file.GetSize();
    if (n != -1 && n < size) size = n;
    if (size < 0) return false;  // an unopened file reports no size
    if (size == 0) {
        Resize(0);
        return false;
    }
    // Read aside first, so that a short read leaves the text as it was.
    const std::unique_ptr<char[]> bytes(new char[size]);
    if (file.Read(bytes.get(), static_cast<uint32_t>(size), 1) != 1) return false;
    Resize(size);
    VCopyMemFromTo(bytes.get(), data, static_cast<uint32_t>(size));
    return true;
}

bool qx::LoadFromFile(const AnsiString& name, int32_t n) {
    if (!RegularFileExists(name)) return false;
    dFile file;
    if (file.Assign(name) != 0) return false;
    const bool loaded = LoadFrom(file, n);
    file.Close();
    return loaded;
}

bool qx::LoadTextFile(const AnsiString& name, int32_t n) {
    if (!LoadFromFile(name, n)) return false;
    Add('\0');
    return true;
}

bool qx::SaveTo(xFile& file, int32_t pos, int32_t n) {
    if (n == -1) n = count;
    if (pos < 0) {
        n += pos;
        pos = 0;
    }
    if (static_cast<int64_t>(pos) + n > count || n < 0) n = count - pos;
    if (n <= 0) return true;  // nothing to write
    return file.Write(data + pos, static_cast<uint32_t>(n), 1) == 1;
}

bool qx::SaveToFile(const AnsiString& name, int32_t pos, int32_t n) {
    return SaveWholeFile(name, [&](xFile& to) { return SaveTo(to, pos, n); });
}
