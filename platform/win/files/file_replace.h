#pragma once
// Saving whole disk files so that a save that fails part-way keeps what the file held: the
// new content goes into a temporary file beside the old one, is committed to the disk and
// only then renamed over it. A file that exists keeps its owner, group and permissions; a
// new one gets the permissions the process gives new files. A name that holds something
// other than a regular file, or a file that cannot be opened for writing, is left as it
// is. On failure the old file is untouched, no temporary file is left behind and errno holds
// the system's error number of the first step that failed. A write, commit (fsync) or close of
// the temporary file that fails fails the save, whoever made the call and whatever it was
// told: the error is kept where it is first seen (write_out.h has the tests' seam in them).
#include <cstdio>
#include <functional>
#include <string>

// Gives the file at `path` the content that `write` writes into the stream it is handed
// (true when every write landed). The stream is the save's own: it has no descriptor to
// hand out (fileno gives -1), so its writes reach the file only through the save, which
// commits and closes it. A symbolic link is followed: the file it names gets the content
// beside it and the link stays. true when the whole content is in place.
bool ReplaceDiskFile(const std::string& path, const std::function<bool(std::FILE* to)>& write);

// For writers that open what they write by name: creates `temporary` (a new name in the
// folder of `path`, see TemporarySuffix), lets `write` fill it by that name and renames it
// over `path`. A symbolic link at `path` is replaced by the new file; what it named is
// left as it was. true when the whole content is in place.
bool ReplaceDiskFileByName(const std::string& path, const std::string& temporary, const std::function<bool()>& write);

// An ending that makes a file name into a temporary name no other save uses at the time.
std::string TemporarySuffix();
