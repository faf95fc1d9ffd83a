#pragma once
// IProtoStorage: the object storage of a host framework, in which chart items keep named
// entries; and the four entry helpers the items use. The framework and its storage format
// lie outside the plug-in; nothing in the plug-in calls Serialize itself.
//
// Threads: the user-interface thread only.
#include "instruments/model/object_defaults.h"
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

// Results are COM-style codes (negative: failure).
class IProtoStorage {
public:
    virtual ~IProtoStorage() = default;
    // Selects the named entry: mode 0 to read, the writer's mode to write.
    virtual int OpenObject(const char* name, int mode) = 0;
    virtual int GetSize(int32_t* size) = 0;
    // The open entry's bytes in memory (fromPos 0, sz -1: all of them).
    virtual int GetOpenedObjectMem(int fromPos, int sz, void** value) = 0;
    virtual int Write(const void* data, int size) = 0;
    virtual int Read(void* buffer, int size) = 0;
    virtual int CloseObject() = 0;
};

// The entry's bytes as a text (empty for an empty entry). A negative size, or no memory
// for a non-empty entry, reads as empty.
AnsiString ReadEntryText(IProtoStorage* storage, const AnsiString& name);
// Writes the text's bytes without a terminator; true.
bool WriteEntryText(IProtoStorage* storage, const AnsiString& name, const AnsiString& text, int mode);
// Reads size bytes into buffer; every exception is swallowed (the buffer keeps what it
// had); true.
bool ReadEntryData(IProtoStorage* storage, const AnsiString& name, void* buffer, int size);
// Writes size bytes; true.
bool WriteEntryData(IProtoStorage* storage, const AnsiString& name, const void* buffer, int mode, int size);
