/*
 * Each helper brackets its transfer between OpenObject and CloseObject, because the calls between
 * them take no name and act on the entry opened last. Texts and raw data differ in length: a
 * text's comes from the entry itself, a data buffer's from the caller.
 */
#include "proto_storage.h"

#include "foundation/hr_check.h"

#include <cstring>

AnsiString ReadEntryText(IProtoStorage* storage, const AnsiString& name) {
    AnsiString text;
    storage->OpenObject(name.c_str(), 0);
    int32_t size = 0;
    HrCheck(storage->GetSize(&size), "this->GetSize((long*)&size)", "proto_tlb", 2427);
    if (size > 0) {
        void* value = nullptr;
        HrCheck(storage->GetOpenedObjectMem(0, -1, &value), "this->GetOpenedObjectMem(fromPos, sz, (void**)&value)",
                "proto_tlb", 2441);
        if (value) {
            // AnsiString counts characters from 1, so &text[1] is the start of the room SetLength
            // has just made; an empty text has no such character, hence the size test.
            text.SetLength(size);
            std::memcpy(&text[1], value, static_cast<size_t>(size));
        }
    }
    storage->CloseObject();
    return text;
}

bool WriteEntryText(IProtoStorage* storage, const AnsiString& name, const AnsiString& text, int mode) {
    storage->OpenObject(name.c_str(), mode);
    // The length is not written: ReadEntryText takes it back from the entry's size.
    storage->Write(text.c_str(), text.Length());
    storage->CloseObject();
    return true;
}

bool ReadEntryData(IProtoStorage* storage, const AnsiString& name, void* buffer, int size) {
    try {
        storage->OpenObject(name.c_str(), 0);
        storage->Read(buffer, size);
        storage->CloseObject();
    } catch (...) {
    }
    return true;
}

bool WriteEntryData(IProtoStorage* storage, const AnsiString& name, const void* buffer, int mode, int size) {
    storage->OpenObject(name.c_str(), mode);
    storage->Write(buffer, size);
    storage->CloseObject();
    return true;
}
