#pragma once
// The hub's three item clipboards, shared by the editors of every instance in the process.
// Each entry is a memory file holding one item's chunk stream, or nothing for an empty row.
// The clipboards are handed over whole under the hub's clipboard lock, so no editor ever
// edits the model while holding it.
#include <memory>
#include <vector>

#include "foundation/obj_list.h"
#include "storage/files/mfile.h"

class vLibJoiner;

using vClipEntries = std::vector<std::unique_ptr<mFile>>;

// Replaces the clipboard's entries with these.
void StoreClipboard(vLibJoiner& hub, FOBJLIST<mFile>& clipboard, vClipEntries entries);
// Copies of the clipboard's entries, each rewound to its start.
vClipEntries TakeClipboard(vLibJoiner& hub, FOBJLIST<mFile>& clipboard);
