#pragma once
// The VCL's directory search. The path is a folder and a mask ("C:\dir\*.wav", "dir/*.*");
// the mask compares without regard to letter case, "*" standing for any run of characters
// and "?" for one, and "name.*" also finds "name". "." and ".." are never reported.
//
// Attributes of an entry: faDirectory for a folder (or a link to one), faArchive for every
// regular file, faReadOnly when this process may not write it, faHidden when its name begins
// with "."; never system, volume or compressed. An entry is reported unless it carries
// faHidden, faSysFile, faVolumeID or faDirectory and attr lacks that attribute.
//
// Entries come in byte order of their disk names. Time is the packed local time of the last
// write; FindData.ftLastWriteTime the same moment in file-time units (UTC).
#include "search_rec.h"

#include <string>

// The answer for a folder that cannot be listed, as Windows gives it for a disk's read fault.
constexpr int ERROR_READ_FAULT = 30;

// 0 with the first entry in rec; ERROR_PATH_NOT_FOUND when no folder is at the path,
// ERROR_READ_FAULT when it cannot be listed (its open or a read of its entries fails: none
// of its entries is given), ERROR_FILE_NOT_FOUND when nothing matches.
int FindFirst(const AnsiString& path, int32_t attr, TSearchRec& rec);
// 0 with the next entry in rec; ERROR_NO_MORE_FILES at the end.
int FindNext(TSearchRec& rec);
// Ends the search; rec keeps the last entry.
void FindClose(TSearchRec& rec);

// The record of the entry at a Linux path, named by its system name; false when the entry
// cannot be read.
bool SearchRecOfEntry(const std::string& linuxPath, const AnsiString& name, TSearchRec& rec);
