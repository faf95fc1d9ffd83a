// FPACK's pockets: named groups of objects, listed in the file itself as the text object
// "__pocketsInfo" of pocket 0, one "name\n id\r" line per pocket.
#include "fpack.h"

#include "fpack_messages.h"
#include "storage/texts/sstrings.h"
#include "storage/texts/vformat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace fpack_messages;

namespace {

// Restores the packet's current pocket when it goes.
class PocketScope {
public:
    // The old pocket is saved by the initializer before the body overwrites it, and the destructor
    // puts it back on early returns as well.
    PocketScope(FPACK& packet, int32_t during) : packet_(packet), kept_(packet.pocket) { packet.pocket = during; }
    ~PocketScope() { packet_.pocket = kept_; }
    PocketScope(const PocketScope&) = delete;
    PocketScope& operator=(const PocketScope&) = delete;

private:
    FPACK& packet_;
    int32_t kept_;
};

// The pieces of text between separators, quotes dropped, empty pieces kept; the list has
// a slot for every piece, however many there are.
std::unique_ptr<SStrings> Pieces(const AnsiString& text, char separator) {
    const auto& bytes = text.str();
    // One more than the separators: "a\rb\r" has two and needs three slots, the last for the empty
    // piece at the end.
    const auto slots = static_cast<int32_t>(std::count(bytes.begin(), bytes.end(), separator)) + 1;
    auto list = std::make_unique<SStrings>(slots);
    BreakList(text, list.get(), separator, true, true);
    return list;
}

}  // namespace

// The code depends on the name alone, so the same name gives the same code each time. A null name
// is summed as zero bytes.
int64_t FPACK::GenerateIndividualCode(const char* pocketName) {
    return GenerateCheckSum(pocketName, pocketName ? static_cast<int64_t>(std::strlen(pocketName)) : 0);
}

// A null name, or a name with id 0, selects pocket 0. Otherwise an empty name searches by id and
// any other by name; a pocket found by name keeps its own id, whatever id was passed.
bool FPACK::SetPocket(const char* pocketName, int id, bool create, bool save) {
    if (!pocketName || (id == 0 && pocketName[0] != 0)) {
        pocket = 0;
        return true;
    }
    if (pocketName[0] == 0 && (id == kNoPocket || id == kAllPockets)) {
        pocket = id == kNoPocket ? 0 : kAllPockets;
        return true;
    }
    // Set before the search, so a failed call leaves pocket 0 current, not the previous one.
    pocket = 0;
    const bool byId = pocketName[0] == 0;
    for (FOBJECT* p = pockets.First(); p; p = pockets.Next()) {
        if (byId ? p->id == id : p->name == AnsiString(pocketName)) {
            pocket = p->id;
            return true;
        }
    }
    if (!create) return false;
    auto* fresh = new FOBJECT();
    fresh->name = pocketName;
    // A derived id is cut to 16 bits, the width of the pocket field in catalog entries: a code of
    // 70000 becomes 4464.
    fresh->id = id == kNoPocket ? static_cast<int16_t>(GenerateIndividualCode(pocketName)) : id;
    if (!pockets.AddAfter(fresh, nullptr)) {
        Message(kPocketNotCreatedText);
        return false;
    }
    pocket = fresh->id;
    if (save) SavePocketsInfo();
    return true;
}

// The list is rebuilt whole from memory: a pocket "maps" with id 5 becomes "maps\n5\r". The scope
// makes the object land in pocket 0 whichever pocket is current.
bool FPACK::SavePocketsInfo() {
    std::string text;
    for (FOBJECT* p = pockets.First(); p; p = pockets.Next())
        text += p->name.str() + '\n' + std::to_string(p->id) + '\r';
    PocketScope scope(*this, 0);
    return UpdateObject(kPocketsInfoName, text.data(), static_cast<int32_t>(text.size()), QX::STRING, nullptr);
}

AnsiString FPACK::GetPocketsString() {
    PocketScope scope(*this, 0);
    const ONEOBJECTDESCRIPTOR* entry = GetObjectRecByName(kPocketsInfoName);
    if (!entry) return AnsiString();
    // The additional zero byte ends the text.
    std::vector<char> value(static_cast<size_t>(entry->size) + 1, 0);
    GetObject(kPocketsInfoName, value.data(), -1, nullptr);
    return AnsiString(value.data());
}

// SetPocket also changes the current pocket at each line, so a caller that needs a certain pocket
// selects it after loading. Saving is off, or reading the list would rewrite it.
bool FPACK::LoadPocketsInfo() {
    const AnsiString text = GetPocketsString();
    if (text.IsEmpty()) return true;
    bool ok = true;
    const auto lines = Pieces(text, '\r');
    for (int32_t i = 0; i < lines->used; ++i) {
        const auto pieces = Pieces((*lines)[i], '\n');
        const long double id = pieces->used > 1 ? std::trunc(StrToLDouble((*pieces)[1])) : 0;
        // Clamped first, since converting an out-of-range floating value to int is undefined.
        const int idValue = static_cast<int>(std::clamp<long double>(id, INT32_MIN, INT32_MAX));
        if (!SetPocket((*pieces)[0].c_str(), idValue, true, false)) ok = false;
    }
    return ok;
}
