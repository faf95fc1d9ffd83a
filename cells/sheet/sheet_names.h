#pragma once
// Names that become keys of a packed file and entries of its lists of names. A sheet's name
// begins every key of the sheet, an object's name stands between the sheet's name and the
// object's suffix, and an array view's block is stored under the view's name alone; the
// book lists its sheets, a sheet its objects, as names joined by ';'.
//
// Names given by a user or a program (a new sheet or object, a copy, a rename) follow the
// rules below, so that files stay readable by earlier versions. Names read from a file are
// taken as they are: whatever key a name makes is stored under StoredKey, and a save refuses,
// naming it, only a name its list would not give back.
#include "platform/vcl/core/ansi_string.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class FPACK;
class qx;

// The longest sheet name whose own keys are stored as they are.
int MaxSheetNameLength();
// Why a name given to a sheet cannot be taken, or the empty text when it can: empty, holding
// ';', '=', a quote or a control character, or longer than MaxSheetNameLength().
AnsiString SheetNameFault(const AnsiString& name);
// The same for an object; blockUnderName: the object is an array view, whose name must not
// be able to stand for another key of the book (ArrayBlockKey).
AnsiString ObjectNameFault(const AnsiString& objectName, bool blockUnderName);

// The key a packed file stores `key` under: the key itself when it fits a packed file's key,
// else its first bytes, ".#" and 16 hexadecimal digits of a digest of the whole key. Earlier
// versions never stored a key that long, so their files read the same.
AnsiString StoredKey(const AnsiString& key);
// Who stores the keys made while it lives on this thread (a sheet, one of its objects, the
// book's list of sheets): what the ledger below holds each key for. Owners nest; the inner
// one stores.
class StoredKeyOwner {
public:
    // who tells owners apart; what names the owner in a fault ("the object "b" of sheet "A"").
    StoredKeyOwner(const void* who, AnsiString what);
    ~StoredKeyOwner();
    StoredKeyOwner(const StoredKeyOwner&) = delete;
    StoredKeyOwner& operator=(const StoredKeyOwner&) = delete;

private:
    friend class StoredKeyLedger;
    const void* who_;
    AnsiString what_;
    StoredKeyOwner* outer_;
};
// Collects the keys one save stores while it lives, as StoredKey makes them, to find a key
// the save would write twice, the later replacing the earlier: two different keys stored
// alike (a long key keeps only its first bytes and a digest), or one key of two owners (names
// holding '.' can spell one key: the object "x.y" of sheet "A" and the object "y" of sheet
// "A.x"). A ledger made while another lives on the same thread joins it.
class StoredKeyLedger {
public:
    StoredKeyLedger();
    ~StoredKeyLedger();
    StoredKeyLedger(const StoredKeyLedger&) = delete;
    StoredKeyLedger& operator=(const StoredKeyLedger&) = delete;
    // Which two keys or owners met, or the empty text.
    AnsiString Fault() const;

private:
    friend AnsiString StoredKey(const AnsiString& key);
    struct Holder {
        std::string key;
        const void* who = nullptr;
        AnsiString what;
    };
    void Record(const AnsiString& key, const AnsiString& stored);
    StoredKeyLedger* joined_;
    std::unordered_map<std::string, Holder> keys_;  // stored key -> key and owner
    AnsiString fault_;
};
// The key of an array view's block: the view's name alone, unless that name could be another
// key of the book (it holds a '.' or is the book's list key: names from earlier files); such
// a view's block goes among its own keys. The block is never read back: views of one name on
// several sheets share its key, and the last one saved stands there.
AnsiString ArrayBlockKey(const AnsiString& sheetName, const AnsiString& viewName);

// Whether the file holds entries of the named sheet or object.
using NameHeld = std::function<bool(const AnsiString& name)>;

// Lists of names: joined by ';' and read back split at ';' outside quotes, empty pieces
// dropped. The list is stored as a text object holding exactly its bytes. Earlier versions
// joined names holding a quote all the same, so a quote may hold the names after it in one
// piece: a piece whose entries the file does not hold, but which split at every ';' names
// some it does hold, stands for all the names it splits into (those whose keys were too long
// for earlier versions to store are listed without entries).
void WriteNameList(FPACK& pack, const AnsiString& key, const std::vector<AnsiString>& names);
std::vector<AnsiString> ReadNameList(FPACK& pack, const AnsiString& key, const NameHeld& held);
// Why the list, read back from a file holding entries of every name, would not give back
// every name as it is (`what` names the kind: "sheet", "object"), or the empty text.
AnsiString NameListFault(const std::vector<AnsiString>& names, const char* what);
