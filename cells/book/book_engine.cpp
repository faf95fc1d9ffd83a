/*
 * Keeps the sheets of a book in order, with one of them active, and creates, copies, deletes,
 * paints, saves and loads them. Changes that add sheets or cells are checked against the book's
 * limits before anything is altered, and a refusal leaves its reason in lastFault. The active
 * sheet is held both as a name and as a pointer into the sheet list, so code that removes sheets
 * clears the pointer first. New sheets reach the list through Insert, which also gives them the
 * shared display driver and tells the informed object. Saving checks names, keys and sizes before
 * it clears the pack, and loading reads the sheets aside before it replaces the current ones.
 */
#include "book_engine.h"

#include "cells/sheet/sheet_names.h"
#include "storage/packed/fpack.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

// "Лист" in code page 1251.
constexpr const char* kSheetWord = "\xCB\xE8\xF1\xF2";
constexpr int kLastSheetNumber = 65534;
constexpr const char* kSheetList = "sheetsList";
// Every sheet writes its settings under its name and this.
constexpr const char* kSettingsSuffix = ".setData";

// One factor is widened before the multiplication, so the product is formed in 64 bits.
int64_t CellsOf(const vCellEngine& sheet) { return int64_t{sheet.RowCount()} * sheet.ColCount(); }

AnsiString Number(int64_t n) { return AnsiString(std::to_string(n).c_str()); }

}  // namespace

vBookEngine::vBookEngine() : driver(new VCLDisplayDriver), images(new vNamedImageSource) {
    driver->common = &canvas;
    driver->SetImagesSource(images.get());
    flags.Init();
    flags.flags[2] = false;
}

// Both directions of the lister link are undone here, so neither partner book keeps a pointer to
// this one. The driver is released before the image source it was given.
vBookEngine::~vBookEngine() {
    // A thread still working on the sheets under the lock finishes first; the sheets release
    // the driver before it goes.
    const vLockLevel level(this, true);
    SetSheetLister(nullptr);
    if (childSheetContainer && childSheetContainer->sheetLister == this) childSheetContainer->sheetLister = nullptr;
    activeSheet = nullptr;
    sheets.clear();
    driver.reset();
    images.reset();
}

int vBookEngine::IndexOf(const AnsiString& name) const {
    for (size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i]->name == name) return static_cast<int>(i);
    return -1;
}

vCellEngine* vBookEngine::GetSheet(const AnsiString& name) {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : sheets[static_cast<size_t>(i)].get();
}

// Having nobody to ask counts as consent: a null receiver gives true.
bool vBookEngine::Send(vVariableValueSourcer* to, int event, void* sender) {
    return to ? to->SendCommandArg(event, sender) : true;
}

// The sheet belongs to the caller and is not yet in the list, though it already points back at
// this book and shares its flags.
std::unique_ptr<vCellEngine> vBookEngine::NewSheet(const AnsiString& name) {
    auto sheet = std::make_unique<vCellEngine>();
    sheet->name = name;
    sheet->inplaceFlags = &flags;
    sheet->SetInformedObject(objectToInform);
    sheet->book = this;
    return sheet;
}

// An empty string means that both totals fit; too many sheets is reported ahead of too many cells.
AnsiString vBookEngine::BoundsFault(int64_t sheetCount, int64_t cells) {
    if (sheetCount > kMaxSheets)
        return AnsiString("a book holds at most ") + Number(kMaxSheets) + " sheets (here " + Number(sheetCount) + ")";
    if (cells > kMaxBookCells)
        return AnsiString("the sheets of a book hold at most ") + Number(kMaxBookCells) + " cells together (here " +
               Number(cells) + ")";
    return AnsiString();
}

int64_t vBookEngine::CellCount() const {
    int64_t cells = 0;
    for (const auto& sheet : sheets) cells += CellsOf(*sheet);
    return cells;
}

bool vBookEngine::Holds(const vCellEngine* sheet) const {
    return std::any_of(sheets.begin(), sheets.end(), [&](const auto& s) { return s.get() == sheet; });
}

// Takes changes, not totals, and cellChange may be negative. Replacing a sheet of 300 cells by one
// of 500 asks with 0 and 200.
bool vBookEngine::RoomFor(int added, int64_t cellChange, const AnsiString& what) {
    const AnsiString fault = BoundsFault(SheetCount() + added, CellCount() + cellChange);
    if (fault.IsEmpty()) return true;
    lastFault = what + ": " + fault;
    return false;
}

int64_t vBookEngine::SavedEntryCount() {
    // The sheet list, then the sheets.
    int64_t entries = 1;
    for (const auto& sheet : sheets) entries += sheet->SavedEntryCount();
    return entries;
}

// Returns the reason without setting lastFault, so that callers can put their own words before it.
// The cheap bounds are summed first, and the exact count is taken only when that sum passes the
// limit; this relies on SavedEntryBound never being below SavedEntryCount. The added entries are
// those of a sheet not yet in the list.
AnsiString vBookEngine::EntriesFault(int64_t added) {
    // The cells are looked at only where they could decide.
    int64_t entries = 1 + added;
    for (const auto& sheet : sheets) entries += sheet->SavedEntryBound();
    if (entries <= FPACK::kDefaultMaxObjects) return AnsiString();
    entries = SavedEntryCount() + added;
    if (entries <= FPACK::kDefaultMaxObjects) return AnsiString();
    return AnsiString("its file would hold ") + Number(entries) + " entries, and a book's file holds at most " +
           Number(FPACK::kDefaultMaxObjects) + " (a sheet takes about 20, each of its cell objects about 10 more): "
           "delete sheets or cell objects first";
}

// The name is passed apart from the sheet so that a copy can be checked under its future name
// before it exists. For example, object "B.C" on sheet "A" and object "C" on sheet "A.B" both
// spell "A.B.C".
AnsiString vBookEngine::KeysMeetFault(const vCellEngine& sheet, const AnsiString& name) const {
    // Object keys meet only where the two sheets' names and the objects' names spell the same
    // "sheet.object": one sheet's name then begins with the other's and a '.'.
    const auto begins = [](const std::string& text, const std::string& head) {
        // The size test comes first so that the index stays within the text. "A.B" begins with "A"
        // in this sense, "AB" does not.
        return text.size() > head.size() && text.starts_with(head) && text[head.size()] == '.';
    };
    for (const auto& other : sheets) {
        const std::string& otherName = other->name.str();
        // A sheet that already has the given name is passed over, since a copy of that name takes
        // its place.
        if (other.get() == &sheet || other->name == name ||
            !(begins(name.str(), otherName) || begins(otherName, name.str())))
            continue;
        std::unordered_map<std::string, const vCellObject*> spelled;
        for (int32_t i = 0; i < other->objects.GetCount(); ++i)
            if (const vCellObject* object = other->objects[i])
                spelled.emplace((other->name + "." + object->name).str(), object);
        for (int32_t i = 0; i < sheet.objects.GetCount(); ++i) {
            const vCellObject* object = sheet.objects[i];
            if (!object) continue;
            const auto met = spelled.find((name + "." + object->name).str());
            if (met == spelled.end()) continue;
            return AnsiString("the object \"") + object->name + "\" of sheet \"" + name + "\" and the object \"" +
                   met->second->name + "\" of sheet \"" + other->name + "\" would be stored under the same keys";
        }
    }
    return AnsiString();
}

// cells is the sheet's coming total, so growing from 100 to 150 asks for room for 50. Shrinking is
// allowed even in a book over its limit. A sheet not in the list passes too, which covers those
// LoadFrom reads aside, whose cells it adds up itself.
bool vBookEngine::MayHold(const vCellEngine& sheet, int64_t cells) {
    const int64_t change = cells - CellsOf(sheet);
    if (change <= 0 || !Holds(&sheet)) return true;
    return RoomFor(0, change, AnsiString("The sheet \"") + sheet.name + "\" does not grow");
}

vCellEngine* vBookEngine::CreateSheet(const AnsiString& name, bool activate, bool noListerRepaint, bool afterActive,
                                      bool replace) {
    if (const AnsiString fault = SheetNameFault(name); !fault.IsEmpty()) {
        lastFault = fault;
        return nullptr;
    }
    const int existing = IndexOf(name);
    // Without replace, an existing sheet is handed back as it is and is not activated, even when
    // activate is set.
    if (existing >= 0 && !replace) return sheets[static_cast<size_t>(existing)].get();
    std::unique_ptr<vCellEngine> sheet = NewSheet(name);
    // The replaced sheet's cells are given back in the sum, so only the difference counts against
    // the limit.
    const int64_t replaced = existing >= 0 ? CellsOf(*sheets[static_cast<size_t>(existing)]) : 0;
    if (!RoomFor(existing >= 0 ? 0 : 1, CellsOf(*sheet) - replaced, "No sheet is added")) return nullptr;
    if (const AnsiString fault = existing >= 0 ? AnsiString() : EntriesFault(sheet->SavedEntryCount());
        !fault.IsEmpty()) {
        lastFault = "No sheet is added: " + fault;
        return nullptr;
    }
    if (existing >= 0) {
        // Only the pointer is cleared. activeName stays, so when Insert puts the previous name
        // back it finds the new sheet under it.
        if (activeSheet == sheets[static_cast<size_t>(existing)].get()) activeSheet = nullptr;
        sheets.erase(sheets.begin() + existing);
    }
    return Insert(std::move(sheet), activate, noListerRepaint, afterActive);
}

void vBookEngine::StoreOpenEdit() {
    if (activeSheet && activeSheet->inplaceEdit) activeSheet->EndEdit(false, true);
}

// ApplyProperty works on the active sheet, so the new sheet is made active for that step even when
// it is not to stay so; the previous one is then looked up again by name. The first sheet of a
// book stays active whatever activate says.
vCellEngine* vBookEngine::Insert(std::unique_ptr<vCellEngine> owned, bool activate, bool noListerRepaint,
                                 bool afterActive) {
    if (activate) StoreOpenEdit();
    // The raw pointer is taken before ownership moves into the list, as owned is empty afterwards.
    vCellEngine* sheet = owned.get();
    const int active = IndexOf(activeName);
    if (afterActive && active >= 0) sheets.insert(sheets.begin() + active + 1, std::move(owned));
    else sheets.push_back(std::move(owned));
    const AnsiString previous = activeName;
    SetActiveSheetName(sheet->name);
    ApplyProperty(true);
    const bool becameActive = sheets.size() == 1 || activate;
    if (becameActive) sheet->Invalidate();
    else SetActiveSheetName(previous);
    CheckBookProp(noListerRepaint);
    Send(objectToInform, kEventSheetCreated, sheet);
    Send(objectToInform, kEventChanged, sheet);
    if (becameActive) Send(sheet->informed, kEventActiveSheetChanged, sheet);
    return sheet;
}

// The copy goes through a pack in memory: the active sheet is saved there under the new name, and
// the target sheet is loaded from it. If a sheet of that name exists and replace is false,
// CreateSheet returns that sheet and the copied content is loaded into it.
vCellEngine* vBookEngine::CreateSheetCopy(const AnsiString& name, bool activate, bool noListerRepaint,
                                          bool afterActive, bool replace) {
    if (!activeSheet) return nullptr;
    if (const AnsiString fault = SheetNameFault(name); !fault.IsEmpty()) {
        lastFault = fault;
        return nullptr;
    }
    // The copy takes the place of a sheet of that name, or comes beside the others.
    const int target = IndexOf(name);
    const int64_t targetCells = target >= 0 ? CellsOf(*sheets[static_cast<size_t>(target)]) : 0;
    if (!RoomFor(target >= 0 ? 0 : 1, CellsOf(*activeSheet) - targetCells, "The sheet is not copied")) return nullptr;
    if (const AnsiString fault = KeysMeetFault(*activeSheet, name); !fault.IsEmpty()) {
        lastFault = "The sheet is not copied: " + fault;
        return nullptr;
    }
    FPACK pack(FPACK::kMemoryMode);
    pack.memoryFile.Assign("copy");
    if (!pack.Open("copy", nullptr, FPACK::kDefaultMaxObjects, true)) return nullptr;
    // An edit still open is ended before the save, so that it does not stay behind in the editor.
    StoreOpenEdit();
    const AnsiString ownName = activeSheet->name;
    // A sheet stores its entries under its own name, so it bears the copy's name just for this
    // save. The old name is restored before the result is looked at, so a failed save leaves it
    // unchanged.
    activeSheet->name = name;
    const bool saved = activeSheet->SaveTo(pack, true);
    activeSheet->name = ownName;
    if (!saved) {
        lastFault = activeSheet->lastFault;
        return nullptr;
    }
    // The copy writes what the active sheet wrote here.
    if (const AnsiString fault = target >= 0 ? AnsiString() : EntriesFault(pack.ObjectCount()); !fault.IsEmpty()) {
        lastFault = "The sheet is not copied: " + fault;
        return nullptr;
    }
    // From here the source is the pack: replacing may erase the very sheet that was active, and
    // activeSheet may point elsewhere.
    vCellEngine* copy = CreateSheet(name, activate, noListerRepaint, afterActive, replace);
    if (copy) copy->LoadFrom(pack, true);
    return copy;
}

// The last sheet cannot be deleted, and an empty name stands for the active sheet. The listener
// gets the index in argX and is told while the sheet is still in the list.
void vBookEngine::DeleteSheet(const AnsiString& name) {
    if (sheets.size() <= 1) return;
    const int i = IndexOf(name.IsEmpty() ? activeName : name);
    if (i < 0) return;
    if (objectToInform) {
        objectToInform->argX = i;
        objectToInform->argY = 0;
    }
    Send(objectToInform, kEventSheetDeleted, this);
    Send(objectToInform, kEventChanged, this);
    // The sheet going is no longer the active one: nobody is asked about leaving it.
    if (activeSheet == sheets[static_cast<size_t>(i)].get()) {
        activeSheet = nullptr;
        activeName = AnsiString();
    }
    sheets.erase(sheets.begin() + i);
    // The left neighbour is activated, or the new first sheet if the first was deleted: deleting
    // index 2 activates index 1, deleting 0 activates 0. This happens even when the deleted sheet
    // was not the active one.
    ActivateSheet(sheets[static_cast<size_t>(i > 0 ? i - 1 : 0)]->name);
    CheckBookProp(false);
    Invalidate();
}

// The current sheet's listener can refuse by answering false, and is asked before an open edit is
// ended, so a refusal leaves that edit open. Naming the sheet already active keeps its edit but
// still sends both events.
bool vBookEngine::ActivateSheet(const AnsiString& name) {
    const int i = IndexOf(name);
    if (i < 0) return false;
    if (activeSheet && activeSheet->informed && !activeSheet->informed->SendCommandArg(kEventActiveSheetChanging, activeSheet))
        return false;
    if (activeSheet != SheetAt(i)) StoreOpenEdit();
    SetActiveSheetName(name);
    if (sheetLister) ForceSelectedInSheetLister(name);
    Send(activeSheet->informed, kEventActiveSheetChanged, activeSheet);
    return true;
}

// Sets name and pointer together; a name not in the list leaves the pointer null.
void vBookEngine::SetActiveSheetName(const AnsiString& name) {
    activeName = name;
    activeSheet = GetSheet(name);
}

// Counting starts at the number of sheets, so a book of three tries number 3 first, then 4 if that
// is taken. When the numbers run out the result is "...", which is not checked against the list.
AnsiString vBookEngine::GetUniqueSheetName() {
    for (int n = SheetCount(); n <= kLastSheetNumber; ++n) {
        const AnsiString candidate = AnsiString(kSheetWord) + AnsiString(std::to_string(n));
        if (IndexOf(candidate) < 0) return candidate;
    }
    return "...";
}

// The link has two ends: this book's sheetLister and the lister's childSheetContainer. Null just
// detaches.
void vBookEngine::SetSheetLister(vBookEngine* book) {
    // The lister left behind no longer points at this book.
    if (sheetLister && sheetLister != book && sheetLister->childSheetContainer == this)
        sheetLister->childSheetContainer = nullptr;
    sheetLister = book;
    if (!book) return;
    if (vCellEngine* strip = book->GetActiveSheet()) strip->MorthToSheetLister();
    book->SetChildSheetContainer(this);
}

void vBookEngine::SetWnd(int width, int height, HWND window) {
    canvas.windowHandle = window;
    visualWidth = width;
    visualHeight = height;
}

// Reaches the active sheet alone, and calls Loaded only when asked to and once the driver has a
// window.
void vBookEngine::ApplyProperty(bool loaded) {
    if (!activeSheet) return;
    activeSheet->SetDisplayDriver(driver.get());
    activeSheet->SetVisualSize(visualWidth, visualHeight);
    if (driver->CheckWinHandle() && loaded) activeSheet->Loaded();
}

void vBookEngine::CheckProperty(int width, int height, HWND window, bool loaded) {
    SetWnd(width, height, window);
    ApplyProperty(loaded);
}

void vBookEngine::SizeChanged(int width, int height) {
    visualWidth = width;
    visualHeight = height;
    for (auto& sheet : sheets) sheet->SetVisualSize(width, height);
}

void vBookEngine::Paint() {
    if (!activeSheet) return;
    HWND window = nullptr;
    if (objectToInform) {
        // argX carries the answer back, so it is zeroed first; a listener that leaves it alone
        // gives a null window.
        objectToInform->argX = 0;
        objectToInform->SendCommandArg(kEventHostWindow, nullptr);
        window = reinterpret_cast<HWND>(objectToInform->argX);
    }
    // The painter is a named local so that it lasts until AfterPaintCells has run.
    const vPainter<vDisplayDriver<TCanvas>> painting(driver.get(), window);
    activeSheet->SetInformedObject(objectToInform);
    activeSheet->PaintCells(false, false, false);
    activeSheet->AfterPaintCells();
}

void vBookEngine::Invalidate() {
    if (activeSheet) activeSheet->Invalidate();
}

void vBookEngine::CheckActiveSheetProp() {
    if (activeSheet) activeSheet->DoAutocorrectCellsSize();
}

bool vBookEngine::SaveTo(FPACK& pack, bool withData) {
    // Every name is checked before the pack is touched: a refused save leaves it whole.
    std::vector<AnsiString> names;
    for (const auto& sheet : sheets) names.push_back(sheet->name);
    // The first fault found is the one reported: the later checks run or count only while fault is
    // empty.
    AnsiString fault = NameListFault(names, "sheet");
    for (size_t i = 0; i < sheets.size() && fault.IsEmpty(); ++i)
        fault = sheets[i]->StorageFault();
    for (size_t i = 0; i < sheets.size() && fault.IsEmpty(); ++i)
        if (const AnsiString meeting = KeysMeetFault(*sheets[i], sheets[i]->name); !meeting.IsEmpty())
            fault = "The book is not saved: " + meeting + "; rename one of them";
    if (const AnsiString bounds = BoundsFault(SheetCount(), CellCount()); fault.IsEmpty() && !bounds.IsEmpty())
        fault = "The book is not saved, as it would not open again: " + bounds;
    if (fault.IsEmpty())
        if (const AnsiString entries = EntriesFault(0); !entries.IsEmpty())
            fault = "The book is not saved, as it would not open again: " + entries;
    // unlisted_ is filled by the last load. Clearing the pack below would delete those sheets'
    // entries, and no sheet here would write them again.
    if (fault.IsEmpty() && !unlisted_.empty())
        fault = AnsiString("The book is not saved: its file holds the sheet \"") + unlisted_.front() +
                "\", which the book could not list from it, and a save would lose it";
    if (!fault.IsEmpty()) {
        lastFault = fault;
        return false;
    }
    // Has to exist before the first write, since its verdict on the keys is asked for after the
    // last one.
    const StoredKeyLedger keys;
    pack.DeleteObjects("*", false);
    FPACK::WriteBatch batch(pack);
    for (const auto& sheet : sheets) {
        if (!sheet->SaveTo(pack, withData)) {
            lastFault = sheet->lastFault;
            return false;
        }
    }
    {
        // The braces end this owner as soon as the list is written.
        const StoredKeyOwner owner(this, "the book's list of sheets");
        WriteNameList(pack, kSheetList, names);
    }
    if (!batch.End()) {
        lastFault = "The book is not saved: its file could not be written";
        return false;
    }
    // This check and the next one judge what was written, so a refusal here comes after the pack's
    // old content has been cleared, unlike the refusals above.
    if (const AnsiString meeting = keys.Fault(); !meeting.IsEmpty()) {
        lastFault = "The book is not saved: " + meeting;
        return false;
    }
    if (const AnsiString opening = vCellEngine::OpeningFault(pack); !opening.IsEmpty()) {
        lastFault = "The book is not saved, as it would not open again: " + opening;
        return false;
    }
    return true;
}

bool vBookEngine::HoldsSheetList(FPACK& pack) { return pack.GetObjectRecByName(kSheetList) != nullptr; }

// Finds sheets by their settings entries: "Jan.setData" gives "Jan", which is returned if the list
// does not name it. A key that is nothing but the suffix is skipped, as it would give an empty
// name.
std::vector<AnsiString> vBookEngine::UnlistedSheets(FPACK& pack, const std::vector<AnsiString>& names) {
    std::vector<AnsiString> unlisted;
    const std::string suffix = kSettingsSuffix;
    for (int i = 0; i < pack.ObjectCount(); ++i) {
        const ONEOBJECTDESCRIPTOR* entry = pack.GetObjectRecByNum(i);
        if (!entry || entry->IsDeleted()) continue;
        const std::string key = entry->name;
        if (key.size() <= suffix.size() || !key.ends_with(suffix)) continue;
        const AnsiString name(key.substr(0, key.size() - suffix.size()));
        if (std::find(names.begin(), names.end(), name) == names.end()) unlisted.push_back(name);
    }
    return unlisted;
}

bool vBookEngine::LoadFrom(FPACK& pack, bool withData) {
    // Lets ReadNameList ask whether the pack has settings stored for a name.
    const NameHeld held = [&](const AnsiString& name) {
        return pack.GetObjectRecByName(StoredKey(name + kSettingsSuffix)) != nullptr;
    };
    const std::vector<AnsiString> names = ReadNameList(pack, kSheetList, held);
    if (names.empty()) {
        lastFault = "The file holds no list of sheets";
        return false;
    }
    const char* const kTooLarge = "The file is larger than a book may be: ";
    // The number of names is checked with no cells yet, so an overlong list is refused before a
    // sheet is read.
    if (const AnsiString fault = BoundsFault(static_cast<int64_t>(names.size()), 0); !fault.IsEmpty()) {
        lastFault = kTooLarge + fault;
        return false;
    }
    // Every sheet is read aside first: a list or a sheet the book cannot take leaves it whole.
    // Names are taken as the file gives them; the rules apply to names given, and a save
    // reports a name it cannot keep.
    std::vector<std::unique_ptr<vCellEngine>> loaded;
    int64_t cells = 0;
    for (const AnsiString& name : names) {
        auto sheet = NewSheet(name);
        if (!sheet->LoadFrom(pack, withData)) {
            lastFault = sheet->lastFault;
            return false;
        }
        // When the list names a sheet twice, the later reading replaces the earlier and its cells
        // are taken off the total: A, B, A ends as B, A.
        std::erase_if(loaded, [&](const auto& s) {
            if (s->name != name) return false;
            cells -= CellsOf(*s);
            return true;
        });
        cells += CellsOf(*sheet);
        // Checked after each sheet, so an oversized file is given up at the sheet that passes the
        // limit.
        if (const AnsiString fault = BoundsFault(static_cast<int64_t>(names.size()), cells); !fault.IsEmpty()) {
            lastFault = kTooLarge + fault;
            return false;
        }
        loaded.push_back(std::move(sheet));
    }
    unlisted_ = UnlistedSheets(pack, names);
    // Nothing below refuses the load any more. The pointer is cleared before the sheets it points
    // into are destroyed, and the name with it, so that Insert does not look for a sheet of the
    // old book.
    activeSheet = nullptr;
    activeName = AnsiString();
    sheets.clear();
    // The first sheet inserted becomes active because it is alone in the list; the later ones hand
    // that role back to it.
    for (auto& sheet : loaded) Insert(std::move(sheet), false, false, false);
    Invalidate();
    return true;
}
