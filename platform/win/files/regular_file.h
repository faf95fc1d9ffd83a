#pragma once
// What a path names, found without opening it, and whole reads of files a user names. Opening
// a FIFO to read waits for a writer, for ever when none comes, and a device may read without
// end: readers of such paths take only regular files, look before they open, and bound what
// they read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class PathKind { Missing, File, Other };

// A path of the file system, its bytes as given. For a path that is there but no regular
// file, what receives what it is ("a folder", "a FIFO", "a device", "a socket", "not a
// regular file"); for a missing one, the system's reason.
PathKind KindOfDiskPath(const std::string& path, std::string* what = nullptr);
// A path of the system (Windows-1251, "\" or "/"), found as the file classes find it.
PathKind KindOfPath(std::string_view systemPath);
inline bool IsRegularFile(std::string_view systemPath) { return KindOfPath(systemPath) == PathKind::File; }

// Reads the regular file at path (a path of the file system) whole into bytes when it holds
// at most limit bytes. Otherwise false, and why says it in words that follow the path ("is a
// FIFO, not a file", "is larger than ...", "cannot be read: ..."). What takes the file's place
// between the look and the open is refused as well, never waited on. A file larger than the
// bound by its size is refused before anything is read.
bool ReadWholeFile(const std::string& path, size_t limit, std::string& bytes, std::string& why);
bool ReadWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& why);
