#include "wave_file_stamp.h"

#include "platform/text/paths.h"

#include <sys/stat.h>

vFileStamp vFileStamp::Of(const AnsiString& path) {
    struct stat info;
    if (path.IsEmpty() || stat(winpath::ForOpening(path.c_str()).c_str(), &info) != 0) return {};
    return {.device = static_cast<uint64_t>(info.st_dev),
            .inode = static_cast<uint64_t>(info.st_ino),
            .size = static_cast<int64_t>(info.st_size),
            .writtenNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}
