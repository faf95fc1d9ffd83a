/*
 * Stores and fetches clipboard entries under the hub's clipboard lock: storing hands the given
 * files over to the list, while fetching returns separate copies and leaves the stored entries in
 * place for the next paste.
 */
#include "item_clipboard.h"

#include <cstdint>
#include <mutex>

#include "engine/library/lib_joiner.h"

namespace {

// An empty source, or one that reads nothing, gives an empty file rather than null.
std::unique_ptr<mFile> CopyOf(mFile& from) {
    auto copy = std::make_unique<mFile>();
    const int32_t size = from.GetSize();
    if (size > 0) {
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        from.Seek(0, 0);
        const int32_t read = from.Read(bytes.data(), 1, static_cast<uint32_t>(size));
        if (read > 0) copy->Write(bytes.data(), 1, static_cast<uint32_t>(read));
    }
    copy->Rewind();
    return copy;
}

}  // namespace

void StoreClipboard(vLibJoiner& hub, FOBJLIST<mFile>& clipboard, vClipEntries entries) {
    std::lock_guard<std::mutex> lock(hub.clipboardLock);
    clipboard.DeleteAll();
    for (auto& entry : entries) clipboard.Append(entry.release());
}

vClipEntries TakeClipboard(vLibJoiner& hub, FOBJLIST<mFile>& clipboard) {
    std::lock_guard<std::mutex> lock(hub.clipboardLock);
    vClipEntries entries;
    for (int32_t i = 0; i < clipboard.GetCount(); ++i)
        if (mFile* entry = clipboard[i]) entries.push_back(CopyOf(*entry));
    return entries;
}
