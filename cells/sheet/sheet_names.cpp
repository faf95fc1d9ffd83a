#include "sheet_names.h"

#include "foundation/obj_list.h"
#include "foundation/qx.h"
#include "storage/packed/fpack.h"
#include "storage/values/vtypes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

namespace {

// The longest suffix a sheet puts after its name: ".rIsHd.szf" (and ".cIsHd.cnt").
constexpr int kLongestSheetSuffix = 10;
// The key of the book's sheet list, which an array view's block must not replace.
constexpr const char* kSheetListKey = "sheetsList";
// A block whose name could be another key goes under the view's keys with this suffix.
constexpr const char* kOwnBlockSuffix = ".aData";
// A long key keeps this many of its bytes before ".#" and the 16 digits of its digest.
constexpr int kLongKeyHead = FPACK::kMaxNameLength - 18;

AnsiString Quoted(const AnsiString& name) { return AnsiString("\"") + name + "\""; }

AnsiString CommonFault(const char* what, const AnsiString& name) {
    if (name.IsEmpty()) return AnsiString(what) + " needs a name";
    // A line break or a tab would break the lines and columns of every list that shows the
    // name (the reason too: it leaves the name out).
    for (const char c : name.str())
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return AnsiString(what) + " name holds a control character (a line break, a tab ...)";
    // Names given stay readable by earlier versions: in a list of names ';' separates and a
    // quote holds the separators after it in, and they refuse names holding '='.
    if (name.Pos(";") > 0 || name.Pos("=") > 0 || name.Pos("'") > 0 || name.Pos("\"") > 0)
        return AnsiString(what) + " name " + Quoted(name) + " holds a \";\", \"=\" or a quote";
    return AnsiString();
}

bool CouldBeAnotherKey(const AnsiString& viewName) { return viewName.Pos(".") > 0 || viewName == kSheetListKey; }

// 64-bit FNV-1a: the same digits for the same key on every machine.
uint64_t Digest(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Split at ';' outside quotes (quoted) or at every ';', empty pieces dropped.
std::vector<AnsiString> SplitNames(const AnsiString& list, bool quoted) {
    std::vector<AnsiString> names;
    if (!quoted) {
        size_t from = 0;
        const std::string& text = list.str();
        for (size_t at = text.find(';'); from <= text.size(); at = text.find(';', from)) {
            if (at == std::string::npos) at = text.size();
            if (at > from) names.emplace_back(text.substr(from, at - from));
            from = at + 1;
        }
        return names;
    }
    qx text(list);
    FOBJLIST<qx> pieces;
    if (!text.IsEmpty()) text.Split(pieces, ';', false);
    for (auto* node = pieces.head; node; node = node->next)
        if (node->item && !node->item->IsEmpty()) names.push_back(node->item->ToAnsiString());
    return names;
}

std::vector<AnsiString> ReadNames(const AnsiString& list, const NameHeld& held) {
    std::vector<AnsiString> names;
    for (const AnsiString& piece : SplitNames(list, true)) {
        // A piece the file holds nothing of, whose parts name some it holds, was joined by a
        // quote: it stands for all its parts, also those the file holds nothing of (earlier
        // versions lost the entries of a name whose keys were too long, not the name).
        const std::vector<AnsiString> parts = held(piece) ? std::vector<AnsiString>() : SplitNames(piece, false);
        if (std::any_of(parts.begin(), parts.end(), held)) names.insert(names.end(), parts.begin(), parts.end());
        else names.push_back(piece);
    }
    return names;
}

AnsiString Joined(const std::vector<AnsiString>& names) {
    AnsiString list;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) list += ";";
        list += names[i];
    }
    return list;
}

}  // namespace

int MaxSheetNameLength() { return FPACK::kMaxNameLength - kLongestSheetSuffix; }

AnsiString SheetNameFault(const AnsiString& name) {
    if (AnsiString fault = CommonFault("A sheet", name); !fault.IsEmpty()) return fault;
    if (name.Length() > MaxSheetNameLength())
        return AnsiString("The sheet name ") + Quoted(name) + " is longer than " +
               std::to_string(MaxSheetNameLength()).c_str() + " bytes";
    return AnsiString();
}

AnsiString ObjectNameFault(const AnsiString& objectName, bool blockUnderName) {
    if (AnsiString fault = CommonFault("An object", objectName); !fault.IsEmpty()) return fault;
    if (blockUnderName && CouldBeAnotherKey(objectName))
        return AnsiString("The array view name ") + Quoted(objectName) + " could replace a key of the book";
    return AnsiString();
}

namespace {
thread_local StoredKeyLedger* activeLedger = nullptr;
thread_local StoredKeyOwner* activeOwner = nullptr;
// The owner of the array views' blocks stored under their names alone.
constexpr char kArrayBlocks = 0;
}  // namespace

StoredKeyOwner::StoredKeyOwner(const void* who, AnsiString what)
    : who_(who), what_(std::move(what)), outer_(activeOwner) {
    activeOwner = this;
}

StoredKeyOwner::~StoredKeyOwner() { activeOwner = outer_; }

StoredKeyLedger::StoredKeyLedger() : joined_(activeLedger) {
    if (!joined_) activeLedger = this;
}

StoredKeyLedger::~StoredKeyLedger() {
    if (!joined_) activeLedger = nullptr;
}

AnsiString StoredKeyLedger::Fault() const { return joined_ ? joined_->fault_ : fault_; }

void StoredKeyLedger::Record(const AnsiString& key, const AnsiString& stored) {
    const StoredKeyOwner* owner = activeOwner;
    Holder holder{key.str(), owner ? owner->who_ : nullptr, owner ? owner->what_ : AnsiString()};
    const auto [at, added] = keys_.emplace(stored.str(), std::move(holder));
    if (added || !fault_.IsEmpty()) return;
    const Holder& earlier = at->second;
    if (earlier.key != key.str()) {
        fault_ = AnsiString("the keys ") + Quoted(AnsiString(earlier.key)) + " and " + Quoted(key) +
                 " would both be stored as " + Quoted(stored) + "; rename one of their sheets or objects";
    } else if (owner && earlier.who && earlier.who != owner->who_) {
        fault_ = earlier.what + " and " + owner->what_ + " would both be stored under the key " + Quoted(stored) +
                 "; rename one of them";
    }
}

AnsiString StoredKey(const AnsiString& key) {
    AnsiString stored = key;
    if (key.Length() > FPACK::kMaxNameLength) {
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(Digest(key.str())));
        stored = AnsiString(key.str().substr(0, kLongKeyHead)) + ".#" + digits;
    }
    if (activeLedger) activeLedger->Record(key, stored);
    return stored;
}

AnsiString ArrayBlockKey(const AnsiString& sheetName, const AnsiString& viewName) {
    if (CouldBeAnotherKey(viewName)) return StoredKey(sheetName + "." + viewName + kOwnBlockSuffix);
    const StoredKeyOwner blocks(&kArrayBlocks, AnsiString("the array view ") + Quoted(viewName) + "'s block");
    return StoredKey(viewName);
}

void WriteNameList(FPACK& pack, const AnsiString& key, const std::vector<AnsiString>& names) {
    const AnsiString list = Joined(names);
    pack.UpdateObject(StoredKey(key), list.c_str(), list.Length(), QX::STRING, "");
}

std::vector<AnsiString> ReadNameList(FPACK& pack, const AnsiString& key, const NameHeld& held) {
    AnsiString list;
    pack[StoredKey(key)] >> list;
    return ReadNames(list, held);
}

AnsiString NameListFault(const std::vector<AnsiString>& names, const char* what) {
    const std::vector<AnsiString> back = ReadNames(Joined(names), [&](const AnsiString& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    });
    for (size_t i = 0; i < names.size(); ++i) {
        if (i < back.size() && back[i] == names[i]) continue;
        if (names[i].IsEmpty()) return AnsiString("An empty ") + what + " name cannot be saved";
        return AnsiString("The ") + what + " name " + Quoted(names[i]) +
               " cannot be saved: its list of names would not give it back (it holds \";\" or a quote); "
               "rename it";
    }
    return AnsiString();
}
