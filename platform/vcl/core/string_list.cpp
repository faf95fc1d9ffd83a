/*
 * Implements the list operations in two layers. TStrings builds text conversion, searching and
 * assignment on the virtual accessors, and TStringList supplies these over a vector of text and
 * object pairs. Modifying methods report through Changed, which either fires OnChange at once or,
 * inside BeginUpdate and EndUpdate, records that one call is due at the end.
 */
#include "string_list.h"

#include <algorithm>

#include "platform/text/codepage.h"

namespace {
// Order without regard to case: bytes compared after Windows-1251 lower-casing.
bool LessNoCase(const AnsiString& a, const AnsiString& b) {
    const std::string& x = a.str();
    const std::string& y = b.str();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
        // Compared as unsigned, since Cyrillic letters lie above 127 and would sort before Latin
        // ones where char is signed.
        return static_cast<unsigned char>(cp1251::ToLower(p)) < static_cast<unsigned char>(cp1251::ToLower(q));
    });
}
}  // namespace

int TStrings::IndexOf(const AnsiString& s) const {
    for (int i = 0; i < Count(); ++i)
        if (cp1251::EqualNoCase(Strings(i).str(), s.str())) return i;
    return -1;
}

AnsiString TStrings::Text() const {
    std::string text;
    for (int i = 0; i < Count(); ++i) text += Strings(i).str() + "\r\n";
    return AnsiString(text.c_str(), static_cast<int>(text.size()));
}

void TStrings::SetText(const AnsiString& text) {
    BeginUpdate();
    Clear();
    const std::string& s = text.str();
    size_t start = 0;
    // The loop stops at the end of the text, so a final line break adds no empty string, while a
    // doubled one does: "a\r\n\r\nb\r\n" gives "a", "" and "b".
    while (start < s.size()) {
        size_t end = s.find_first_of("\r\n", start);
        if (end == std::string::npos) end = s.size();
        Add(AnsiString(s.data() + start, static_cast<int>(end - start)));
        start = end;
        // Taking an optional '\r' and then an optional '\n' makes "\r\n" count as one break.
        if (start < s.size() && s[start] == '\r') ++start;
        if (start < s.size() && s[start] == '\n') ++start;
    }
    EndUpdate();
}

void TStrings::Assign(const TPersistent* source) {
    auto* other = dynamic_cast<const TStrings*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Without this test, Clear would empty the source before it is copied.
    if (other == this) return;
    BeginUpdate();
    Clear();
    for (int i = 0; i < other->Count(); ++i) AddObject(other->Strings(i), other->Objects(i));
    EndUpdate();
}

void TStrings::EndUpdate() {
    // Pairs may nest: only the outermost EndUpdate notifies, and a call without a matching
    // BeginUpdate is ignored. The flag is cleared before Changed, so the handler may start a new
    // update.
    if (updating_ > 0 && --updating_ == 0 && changedWhileUpdating_) {
        changedWhileUpdating_ = false;
        Changed();
    }
}

void TStrings::Changed() {
    if (updating_ > 0) changedWhileUpdating_ = true;
    else if (OnChange) OnChange(this);
}

void TStringList::Check(int index) const {
    if (index < 0 || index >= Count()) throw ERangeError("List index out of bounds");
}

AnsiString TStringList::Strings(int index) const {
    Check(index);
    return items_[index].text;
}

void TStringList::SetStrings(int index, const AnsiString& s) {
    Check(index);
    if (sorted_) throw Exception("Operation not allowed on sorted list");
    items_[index].text = s;
    Changed();
}

TObject* TStringList::Objects(int index) const {
    Check(index);
    return items_[index].object;
}

void TStringList::SetObjects(int index, TObject* object) {
    Check(index);
    items_[index].object = object;
    Changed();
}

int TStringList::AddObject(const AnsiString& s, TObject* object) {
    // An unsorted list appends. In a sorted one upper_bound places the string after those equal to
    // it, so duplicates are kept in the order they were added.
    auto at = items_.end();
    if (sorted_)
        at = std::upper_bound(items_.begin(), items_.end(), s,
                              [](const AnsiString& v, const Item& item) { return LessNoCase(v, item.text); });
    // Computed before the insertion, which may reallocate and invalidate the iterator.
    int index = static_cast<int>(at - items_.begin());
    items_.insert(at, Item{s, object});
    Changed();
    return index;
}

void TStringList::Insert(int index, const AnsiString& s) {
    if (sorted_) throw Exception("Operation not allowed on sorted list");
    if (index < 0 || index > Count()) throw ERangeError("List index out of bounds");
    items_.insert(items_.begin() + index, Item{s, nullptr});
    Changed();
}

void TStringList::Delete(int index) {
    Check(index);
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list is no change and does not notify.
    if (items_.empty()) return;
    items_.clear();
    Changed();
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    sorted_ = sorted;
    // Turning sorting off leaves the strings where they are, so there is nothing to announce.
    if (!sorted) return;
    // AddObject searches by this same order, so existing strings must be sorted once here; strings
    // differing only in case keep their relative order.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return LessNoCase(a.text, b.text); });
    Changed();
}
