#pragma once
// What the interface-text translator reads of run-time type information: the published
// properties of an object, each with its kind and its value as text. Every class that publishes
// properties lists its own in a small table (PublishProperties); the list of an object holds its
// base classes' properties first.
//
// Threads: the UI thread only.
#include <initializer_list>
#include <vector>

#include "classes.h"

enum TTypeKind { tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, tkWChar,
                 tkLString, tkWString };

struct TPropInfo {
    const char* Name;
    TTypeKind Kind;
    AnsiString (*Get)(const TObject* object);
    void (*Set)(TObject* object, const AnsiString& value);  // null for a property that cannot be written
};

// The short, long and wide string kinds.
bool IsStringKind(TTypeKind kind);
// The published properties of an object in order, base classes first; null gives none.
std::vector<PPropInfo> GetPropList(const TObject* object);
// The published property of that name (names compare without regard to case), or null.
PPropInfo GetPropInfo(const TObject* object, const AnsiString& name);
// The value as text: strings as they are, numbers in decimal, booleans "True" or "False".
AnsiString GetPropValue(const TObject* object, PPropInfo info);
// Sets a property from text (the reverse of GetPropValue); a text the kind cannot take throws
// Exception and changes nothing, and a property that cannot be written is left as it is.
void SetPropValue(TObject* object, PPropInfo info, const AnsiString& value);

// For the tables: a boolean or an integer as text and back.
AnsiString BoolText(bool value);
bool TextBool(const AnsiString& text);
AnsiString IntText(int value);
int TextInt(const AnsiString& text);  // as StrToInt reads it
// An integer that must lie in [low, high]; anything else throws Exception.
int TextIntIn(const AnsiString& text, int low, int high);
// An enumeration value as its identifier (names[value]; empty for a value outside the list) and
// back (the identifiers compare without regard to case; an unknown one throws Exception).
AnsiString EnumText(int value, std::initializer_list<const char*> names);
int TextEnum(const AnsiString& text, std::initializer_list<const char*> names);
