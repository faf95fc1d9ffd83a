/*
 * Keeps instruments in an owning list and makes them reachable through a table of borrowed
 * pointers indexed by bank and program. AddInstr only fills the list; PlaceInstr then gives a
 * place. Lookups take no lock, so removal empties the table entries before the list destroys the
 * object. A separate locked map gives each library a number that tells it from an earlier one at
 * the same address.
 */
#include "instr_library.h"

#include "instr.h"
#include "instruments/live_edit/published_table.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

// The restore stamp of each library alive: a library made where another was gets a new one.
struct RestoreStamps {
    std::mutex lock;
    uint64_t last = 0;
    std::unordered_map<const vInstrLibrary*, uint64_t> stamps;
};

// Never destroyed: libraries of static objects may go after it.
RestoreStamps& Stamps() {
    static RestoreStamps* const stamps = new RestoreStamps;
    return *stamps;
}

void NewStamp(const vInstrLibrary* library) {
    RestoreStamps& all = Stamps();
    const std::lock_guard<std::mutex> hold(all.lock);
    // Counting up before storing makes the first stamp 1, which leaves 0 free to mean no library
    // in Restores.
    all.stamps[library] = ++all.last;
}

}  // namespace

vInstrLibrary::vInstrLibrary(vInstrOwner* holderInstance) : holder(holderInstance) {
    bankTable.SetCopyByElement(true);
    bankTable.SetAutoGrow(true);
    bankTable.SetCapacity(kBankCount);
    NewStamp(this);
}

vInstrLibrary::~vInstrLibrary() {
    {
        RestoreStamps& all = Stamps();
        const std::lock_guard<std::mutex> hold(all.lock);
        all.stamps.erase(this);
    }
    ClearTable();
    instruments.DeleteAll();
    bankTable.Resize(0);
}

uint64_t vInstrLibrary::Restores(const vInstrLibrary* library) {
    RestoreStamps& all = Stamps();
    const std::lock_guard<std::mutex> hold(all.lock);
    const auto found = all.stamps.find(library);
    return found == all.stamps.end() ? 0 : found->second;
}

void vInstrLibrary::NewRestore() { NewStamp(this); }

void vInstrLibrary::AddInstr(vInstr* instr) {
    if (!instr) return;
    if (holder) instr->owner = holder;
    instr->library.store(this);
    instruments.Append(instr);
}

bool vInstrLibrary::PlaceInstr(vInstr* instr, int32_t bank, int32_t program) {
    if (!IsValidPlace(bank, program)) return false;
    if (bankTable.capacity < kBankCount) bankTable.SetCapacity(kBankCount);
    vArray<vInstr*>& row = bankTable.data[bank];
    if (row.count == 0) PublishTable<vInstr>(row, std::vector<vInstr*>(kProgramCount, nullptr));
    PublishEntry(row, program, instr);
    std::atomic_ref<int32_t> banks(bankTable.count);
    // The count only grows here: placing in bank 5 of an empty table makes it 6, with banks 0 to 4
    // as empty rows. The release store follows the filled row and pairs with the acquire load in
    // GetInstr.
    if (banks.load(std::memory_order_relaxed) <= bank) banks.store(bank + 1, std::memory_order_release);
    if (instr) {
        instr->header.bank = bank;
        instr->header.program = program;
    }
    return true;
}

vInstr* vInstrLibrary::GetInstr(int32_t bank, int32_t program) const {
    auto& table = const_cast<ObjArray<vArray<vInstr*> >&>(bankTable);
    if (bank < 0 || bank >= std::atomic_ref<int32_t>(table.count).load(std::memory_order_acquire)) return nullptr;
    return PublishedEntry(table.data[bank], program);
}

bool vInstrLibrary::IsPlaced(const vInstr* instr) const {
    for (int32_t bank = 0; bank < bankTable.count; ++bank) {
        const vArray<vInstr*>& row = bankTable.data[bank];
        for (int32_t program = 0; program < row.count; ++program)
            if (row.data[program] == instr) return true;
    }
    return false;
}

vInstr* vInstrLibrary::ClearEntry(int32_t bank, int32_t program) {
    vInstr* instr = GetInstr(bank, program);
    // A non-null result proves that the place lies inside the table, so the row can be indexed.
    // The instrument's header keeps its old bank and program.
    if (instr) PublishEntry(bankTable.data[bank], program, static_cast<vInstr*>(nullptr));
    return instr;
}

bool vInstrLibrary::DeleteInstr(vInstr* instr) {
    if (!instr) return false;
    for (auto* node = instruments.head; node; node = node->next) {
        if (node->item != instr) continue;
        ClearEntriesOf(instr);
        instruments.SetCursor(node);
        instruments.DeleteCurrent(true);
        // Leave at once: the node has been deleted, so the loop must not read its next pointer.
        return true;
    }
    return false;
}

void vInstrLibrary::Clear() {
    ClearTable();
    instruments.DeleteAll();
}

void vInstrLibrary::ClearEntriesOf(const vInstr* instr) {
    for (int32_t bank = 0; bank < bankTable.count; ++bank) {
        vArray<vInstr*>& row = bankTable.data[bank];
        // The scan goes on after a match, since PlaceInstr leaves an earlier place standing and
        // one instrument can fill several entries.
        for (int32_t program = 0; program < row.count; ++program)
            if (row.data[program] == instr) PublishEntry(row, program, static_cast<vInstr*>(nullptr));
    }
}

// The table shows no bank before the rows are emptied; the rows keep their room.
void vInstrLibrary::ClearTable() {
    const int32_t banks = bankTable.count;
    std::atomic_ref<int32_t>(bankTable.count).store(0, std::memory_order_release);
    // The rows are emptied although the count is already 0: a later PlaceInstr in bank 2 raises it
    // to 3, which would show old pointers in banks 0 and 1 again.
    for (int32_t bank = 0; bank < banks; ++bank) PublishTable<vInstr>(bankTable.data[bank], {});
}
