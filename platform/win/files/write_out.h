#pragma once
// The calls that take a file's written bytes to the disk, and a seam in them for tests. The
// temporary files of saves (file_replace.h) and the library's disk files
// (storage/files/dfile.h) ask it before each write, commit (fsync) and close.
enum class vWriteOut { kWrite, kSync, kClose };

// Tests: asked with the call and the file's path; an error number makes the call fail with
// it, as a failing or full disk does, and 0 lets it run. Any thread; null: none.
using WriteOutFaultHook = int (*)(vWriteOut call, const char* path);
void SetWriteOutFaultHook(WriteOutFaultHook hook);

// What the hook answers for that call on that file: 0 without a hook.
int WriteOutFault(vWriteOut call, const char* path);
