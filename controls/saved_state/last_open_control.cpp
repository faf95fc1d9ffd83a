/*
 * Writes a list of used names to a packed file as one text and rebuilds the list from it. Use
 * counts are not stored: only the order survives, and loaded names start counting from one again.
 */
#include "last_open_control.h"

#include <algorithm>

#include "foundation/qx.h"
#include "storage/packed/fpack.h"
#include "storage/texts/sstrings.h"

namespace {
constexpr char kNameEnd = '*';
}

void LastOpenControl::Sort() { Links.Sort(); }

bool LastOpenControl::Add(const AnsiString& name, bool remove) {
    if (name.IsEmpty()) return false;
    const qx wanted(name);
    for (OneLink* link = Links.First(); link; link = Links.Next()) {
        if (wanted.CompareNoCase(qx(link->Name)) != 0) continue;
        // Deleting relies on the list's current position, which First and Next have left on the
        // matching link.
        if (remove) Links.DeleteCurrent(true);
        else ++link->Count;
        return true;
    }
    if (!remove) Links.AddFirst(new OneLink(name));
    return false;
}

void LastOpenControl::SaveTo(FPACK& file, const AnsiString& key, int attribute) {
    Sort();
    AnsiString text;
    const int shown = std::min(Links.GetCount(), MaxCount);
    int n = 0;
    for (OneLink* link = Links.First(); link && n < shown; link = Links.Next(), ++n)
        text += link->Name + kNameEnd;
    if (!file.UpdateVarByTextValue(key, text.c_str(), QX::STRING, false, false)) return;
    if (ONEOBJECTDESCRIPTOR* entry = file.GetObjectRecByName(key)) {
        entry->attribute = static_cast<uint8_t>(attribute);
        // The attribute is set in the catalog entry in memory, so the catalog is written again
        // after the text is stored.
        file.WriteCatalog(file.storer, file.header.catalogOffset, file.header.count);
    }
}

void LastOpenControl::LoadFrom(FPACK& file, const AnsiString& key) {
    Clear();
    const AnsiString text = file.GetStringValue(key, nullptr, false).ToAnsiString();
    // Room for every name, so that no stored text overfills the list.
    const auto room = static_cast<int32_t>(std::count(text.str().begin(), text.str().end(), kNameEnd)) + 1;
    SStrings names(room);
    BreakList(text, &names, kNameEnd, false, true);
    // Add puts new names at the head, so "a*b*c*" is added as c, b, a and ends up as a, b, c.
    for (int32_t i = names.used - 1; i >= 0; --i) Add(names[i], false);
}
