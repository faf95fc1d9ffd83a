/*
 * Holds texts in a block of slots allocated up front and cuts texts into such lists. Add fills the
 * slots in order, so used is both the count and the next free slot, while capacity is the limit
 * that makes Add throw. Both BreakList forms share one template that scans the text and hands each
 * finished piece to a callback; they differ in the target list and in whether a zero byte ends a
 * piece. GetOneBreaked builds a temporary list on top of this.
 */
#include "sstrings.h"

SStrings::SStrings(int32_t n) { AllocateCatalog(n); }

SStrings::SStrings(const AnsiString& text, char separator, int32_t n) : SStrings(n) {
    // Add may throw here when the pieces outnumber the slots. The delegated constructor has
    // finished by then, so the destructor still runs and frees the catalog.
    BreakList(text, this, separator, false, true);
}

SStrings::~SStrings() { DeleteCatalog(); }

void SStrings::AllocateCatalog(int32_t n) {
    if (n < 0) n = 0;
    // Allocated before the old catalog is freed, so that a failing new leaves the list as it was.
    AnsiString* fresh = n > 0 ? new AnsiString[n] : nullptr;
    DeleteCatalog();
    catalog = fresh;
    capacity = n;
    used = 0;
}

void SStrings::DeleteCatalog() {
    delete[] catalog;
    catalog = nullptr;
    used = 0;  // no slot holds anything now
}

void SStrings::Add(const AnsiString& s) {
    // capacity survives DeleteCatalog, so the count alone does not prove that there are slots;
    // hence the test of catalog.
    if (used >= capacity || !catalog) throw kCapacityError;
    catalog[used] = s;
    ++used;
}

void SStrings::Clear() {
    for (int32_t i = 0; i < used; ++i) catalog[i] = AnsiString();
    used = 0;
}

void SStrings::Assign(const SStrings* other) {
    // Without this test Clear would empty the very list that is about to be copied.
    if (other == this) return;
    Clear();
    if (!other) return;
    for (int32_t i = 0; i < other->used; ++i) Add(other->catalog[i]);
}

bool SStrings::IsEqualTo(const SStrings* other) const {
    // Null is unequal even to an empty list, unlike in Assign, where it counts as one.
    if (!other || other->used != used) return false;
    for (int32_t i = 0; i < used; ++i)
        if (!(catalog[i] == other->catalog[i])) return false;
    return true;
}

AnsiString& SStrings::operator[](int32_t i) {
    if (capacity <= 0 || !catalog) {
        // Reset on each call, so that what a caller wrote through an earlier reference does not
        // show up again.
        spare_ = AnsiString();
        return spare_;
    }
    if (i < 0) return catalog[0];
    return catalog[i < capacity ? i : capacity - 1];
}

AnsiString SStrings::GetBodyAsText(const AnsiString& separator) {
    AnsiString body;
    for (int32_t i = 0; i < used; ++i) {
        // The test is on the text built so far, not on i: "", "a", "", "b" joined with "," give
        // "a,,b".
        if (!body.IsEmpty()) body += separator;
        body += catalog[i];
    }
    return body;
}

namespace {
// Cuts text into pieces for add: a piece ends at the separator (and, when zeroEnds, at a zero
// byte), which is stepped over.
template <class AddPiece>
void BreakInto(const AnsiString& text, char separator, bool keepEmpty, bool stripQuotes, bool zeroEnds, AddPiece add) {
    const std::string& bytes = text.str();
    const size_t length = bytes.size();
    size_t position = 0;
    while (position < length) {
        std::string piece;
        for (; position < length && bytes[position] != separator && !(zeroEnds && bytes[position] == '\0');
             ++position) {
            const char c = bytes[position];
            if (stripQuotes && (c == '\'' || c == '"')) continue;
            piece += c;
        }
        // Tested after quotes are stripped, so a piece of nothing but quotes counts as empty.
        if (!piece.empty() || keepEmpty) add(AnsiString(std::move(piece)));
        ++position;  // over the separator
    }
}
}  // namespace

void BreakList(const AnsiString& text, SStrings* list, char separator, bool keepEmpty, bool stripQuotes) {
    if (!list) return;
    BreakInto(text, separator, keepEmpty, stripQuotes, false, [list](const AnsiString& piece) { list->Add(piece); });
}

void BreakList(const AnsiString& text, TStrings* list, char separator, bool keepEmpty, bool stripQuotes) {
    if (!list) return;
    BreakInto(text, separator, keepEmpty, stripQuotes, true, [list](const AnsiString& piece) { list->Add(piece); });
}

AnsiString GetOneBreaked(const AnsiString& text, int32_t index, char separator, bool keepEmpty) {
    SStrings pieces(10);
    // The whole text is cut before index is looked at, so an eleventh piece throws even when piece
    // 0 is asked for.
    BreakList(text, &pieces, separator, keepEmpty, true);
    if (index < 0 || index >= pieces.used) return AnsiString();
    return pieces.catalog[index];
}
