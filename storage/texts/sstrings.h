#pragma once
// SStrings: a small list of texts with a fixed number of slots chosen when it is built,
// filled from the front. A full list refuses more with the thrown text
// "SStrings capacity error"; pieces added before that stay.
//
// BreakList cuts a text at a separator into such a list; GetOneBreaked picks one piece.
#include "foundation/fobject.h"
#include "platform/vcl/core/ansi_string.h"
#include "platform/vcl/core/string_list.h"

#include <cstdint>

class SStrings : public FOBJECT {
public:
    static constexpr const char* kCapacityError = "SStrings capacity error";

    explicit SStrings(int32_t n);
    // The non-empty pieces of text between separators, quote characters dropped.
    SStrings(const AnsiString& text, char separator, int32_t n);
    SStrings(const SStrings&) = delete;
    SStrings& operator=(const SStrings&) = delete;
    ~SStrings() override;

    // Empties the used slots; the capacity, id and name stay.
    void Clear() override;
    // The used strings joined by separator; empty strings at the front leave no trace.
    AnsiString GetBodyAsText(const AnsiString& separator) override;

    // A fresh catalog of n empty slots (a negative n counts as 0); the list is empty after.
    void AllocateCatalog(int32_t n);
    // Frees the slots; the capacity stays, but nothing can be added until a new catalog.
    void DeleteCatalog();
    void Add(const AnsiString& s);
    // Clear, then the other list's used strings; null counts as an empty list. Throws the
    // capacity error at the first string that does not fit.
    void Assign(const SStrings* other);
    // Same used count and byte-equal used strings; capacities do not count.
    bool IsEqualTo(const SStrings* other) const;
    // Slot i; past the capacity the last slot, below 0 the first. A list without slots
    // answers with a spare empty text that belongs to no slot.
    AnsiString& operator[](int32_t i);

    int32_t used = 0;
    int32_t capacity = 0;
    AnsiString* catalog = nullptr;

private:
    AnsiString spare_;
};

// Appends the pieces of text between separators to list (which is not emptied first).
// Empty pieces count only with keepEmpty, and a separator at the very end opens no
// piece; stripQuotes drops every ' and " character. Quotes never protect a separator and
// nothing is trimmed.
void BreakList(const AnsiString& text, SStrings* list, char separator, bool keepEmpty, bool stripQuotes);
// The same for a VCL string list (appending with its Add); a zero byte also ends a piece.
void BreakList(const AnsiString& text, TStrings* list, char separator, bool keepEmpty, bool stripQuotes);

// Piece index of text (quotes dropped), or the empty text when there is no such piece.
// Breaks into a list of 10 slots, so a text of more pieces throws the capacity error.
AnsiString GetOneBreaked(const AnsiString& text, int32_t index, char separator, bool keepEmpty);
