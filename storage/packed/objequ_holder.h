#pragma once
// OBJEQU_HOLDER: the store of configuration pairs, read from and written to texts of the
// form name=value; ... Values are kept exactly as written (quotes, blanks and escapes
// included) and interpreted only when read: GetValue strips surrounding quotes and
// decodes "\xHH" escapes, the typed getters convert on top of it.
//
// Keys of the getters ending in E and of the Load getters may carry a default after a
// comma ("size,4"): the key is cut at every comma (quotes do not protect, empty pieces
// are dropped), the first piece is the name and the default counts only when the key
// yields exactly two pieces. A key with no piece at all reads as a missing entry.
//
// Nothing here reports a syntax error: malformed pairs share one entry with the empty
// name, missing names read as the empty text, 0, false or 255 (colours).
#include "foundation/fobject.h"
#include "foundation/obj_list.h"
#include "platform/vcl/core/ansi_string.h"

#include <cstdint>

class FPACK;

class OBJEQ : public FOBJECT {
public:
    ~OBJEQ() override = default;

    AnsiString value;
};

// An entry with a further text that the library itself never reads or writes.
class OBJEQ_EXT : public OBJEQ {
public:
    ~OBJEQ_EXT() override = default;

    AnsiString extra;
};

class OBJEQU_HOLDER : public FOBJLIST<OBJEQ> {
public:
    // Passed as value, it makes Add read its first argument as a whole name=value pair.
    static constexpr const char* kWholePair = "_@nothing";

    ~OBJEQU_HOLDER() override = default;

    // A new entry that replaces the first one of its name and moves to the end; null for
    // an empty name. With value kWholePair, name is cut at the "=" outside quotes: exactly
    // two parts give name and value, anything else an entry with empty name and value.
    OBJEQ* Add(const AnsiString& name, const AnsiString& value);
    // Reads a whole text of pairs; ";" and "=" inside quotes do not cut.
    void AddBreaked(const AnsiString& text);
    // AddBreaked of the text the pack holds under key; nothing for a missing key. False, and
    // nothing read or unpacked, when the text is longer than maxBytes (reading pairs costs
    // far more than their bytes).
    bool AddBreakedFrom(FPACK& pack, const AnsiString& key, int32_t maxBytes);

    // The value of the first entry of that name, unquoted when it starts with a quote and
    // with its "\xHH" escapes decoded; the empty text when there is none.
    AnsiString GetValue(const AnsiString& name);
    AnsiString GetValue(const char* name) { return GetValue(AnsiString(name)); }
    // The name of the first entry whose unquoted value equals value.
    AnsiString GetNameByValue(const AnsiString& value);

    // Decimal integer at the start of the value (blanks and sign allowed), 0 without one.
    int GetAsInt(const AnsiString& name);
    // True exactly for the values "true" and "True".
    bool GetAsBool(const AnsiString& name);

    int GetAsIntE(const AnsiString& key);
    // 255 for nothing; a text holding "0x" as a number (its low 32 bits), any other text
    // through the colour names.
    int GetAsColorE(const AnsiString& key);
    // A stored "1" reads false; a default "1" reads true.
    bool GetAsBoolE(const AnsiString& key);

    // The stored value, else the key's default, else fallback; with storeMissing the
    // fallback is recorded under the whole key when it is used.
    int LoadAsInt(const AnsiString& key, int fallback);
    double LoadAsFloat(const AnsiString& key, double fallback);
    bool LoadAsBool(const AnsiString& key, bool fallback);

    // name eq value sep for every entry whose name and value are both non-empty, values as
    // stored.
    AnsiString GetAllAsText(const AnsiString& eq, const AnsiString& sep) const;

    bool storeMissing = false;
    bool extEntries = false;
    // The entry last added or found; not owned.
    OBJEQ* current = nullptr;

private:
    struct Key;
    Key SplitKey(const AnsiString& key);
};

// Whether part occurs in text (case-sensitive); an empty part never does.
bool IsContain(const AnsiString& text, const AnsiString& part);
