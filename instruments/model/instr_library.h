#pragma once
// vInstrLibrary: the instruments of a library, owned through the instrument list and
// addressed by bank and program through the bank table (13 banks of 128 programs; a
// bank's row is empty until an instrument is placed in it).
//
// Threads: the user-interface thread changes the library; the audio thread looks
// instruments up (GetInstr) without a lock. The bank table keeps room for every bank, so
// rows never move; a row is built before the table shows it and entries change in one
// store each. Instruments leave the table before they are destroyed; the plug-in object
// ends their voices before it asks for that.
#include "foundation/obj_array.h"
#include "foundation/obj_list.h"
#include "foundation/varray.h"

#include <atomic>
#include <cstdint>

class vInstr;
class vInstrOwner;

class vInstrLibrary {
public:
    static constexpr int32_t kBankCount = 13;
    static constexpr int32_t kProgramCount = 128;

    // holder: the plug-in object whose library this is, or null. It owns every instrument
    // the library takes, whichever instance's editor made it, and outlives them.
    explicit vInstrLibrary(vInstrOwner* holder = nullptr);
    // Destroys every instrument of the list, then the bank table.
    ~vInstrLibrary();
    vInstrLibrary(const vInstrLibrary&) = delete;
    vInstrLibrary& operator=(const vInstrLibrary&) = delete;

    static bool IsValidPlace(int32_t bank, int32_t program) {
        return bank >= 0 && bank < kBankCount && program >= 0 && program < kProgramCount;
    }

    // Appends an instrument to the list, taking ownership; the instrument's library is this
    // and its owner the holder (when there is one).
    void AddInstr(vInstr* instr);
    // Puts an instrument of the list at a bank and program (giving the bank its row of 128
    // empty entries first) and sets its header's bank and program. An instrument that
    // stood there stays in the list, no longer reachable by place. A place outside 13
    // banks of 128 programs is refused: false, nothing changes.
    bool PlaceInstr(vInstr* instr, int32_t bank, int32_t program);
    // The instrument at a place; null outside the table, in an empty row or entry. Safe
    // on the audio thread.
    vInstr* GetInstr(int32_t bank, int32_t program) const;
    // Whether any table entry holds the instrument.
    bool IsPlaced(const vInstr* instr) const;
    // Empties the entry at a place and returns what stood there (null for none).
    vInstr* ClearEntry(int32_t bank, int32_t program);
    // Empties every entry that holds the instrument; it stays in the list.
    void Unplace(const vInstr* instr) { ClearEntriesOf(instr); }
    // Removes the instrument from every table entry and from the list and destroys it;
    // false when the list does not hold it.
    bool DeleteInstr(vInstr* instr);
    // Empties the bank table and destroys every instrument.
    void Clear();

    // Safe on the audio thread: the count grows in one store while notes look banks up.
    int32_t GetBankCount() const {
        return std::atomic_ref<int32_t>(const_cast<int32_t&>(bankTable.count)).load(std::memory_order_acquire);
    }
    int32_t GetInstrCount() const { return instruments.GetCount(); }

    // How far a host's restores have loaded into the library at `library`: a number no other
    // library of the process had, which NewRestore moves on; 0 where no library lives now. What
    // the editor asked the user about stands while it stays. Non-audio threads.
    static uint64_t Restores(const vInstrLibrary* library);
    // A restore loads into the library from now on.
    void NewRestore();

    ObjArray<vArray<vInstr*> > bankTable;
    FOBJLIST<vInstr> instruments;

private:
    vInstrOwner* const holder;

    void ClearEntriesOf(const vInstr* instr);
    void ClearTable();
};
