/*
 * Finds, reads and writes an object's published properties as text. Objects list their own
 * property records through PublishProperties, and the get and set calls go through the functions
 * in those records. A null object, record or accessor gives an empty text or does nothing, while
 * text that cannot be converted throws.
 */
#include "platform/vcl/type_info.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/text/codepage.h"

bool IsStringKind(TTypeKind kind) { return kind == tkString || kind == tkLString || kind == tkWString; }

std::vector<PPropInfo> GetPropList(const TObject* object) {
    std::vector<PPropInfo> list;
    if (object) object->PublishProperties(list);
    return list;
}

PPropInfo GetPropInfo(const TObject* object, const AnsiString& name) {
    for (PPropInfo info : GetPropList(object))
        if (cp1251::EqualNoCase(info->Name, name.str())) return info;
    return nullptr;
}

AnsiString GetPropValue(const TObject* object, PPropInfo info) {
    return object && info && info->Get ? info->Get(object) : AnsiString();
}

void SetPropValue(TObject* object, PPropInfo info, const AnsiString& value) {
    if (object && info && info->Set) info->Set(object, value);
}

AnsiString BoolText(bool value) { return value ? "True" : "False"; }

bool TextBool(const AnsiString& text) {
    if (cp1251::EqualNoCase(text.str(), "True")) return true;
    if (cp1251::EqualNoCase(text.str(), "False")) return false;
    throw Exception(AnsiString("'") + text + "' is not a valid boolean value");
}

AnsiString IntText(int value) { return AnsiString(std::to_string(value).c_str()); }

int TextInt(const AnsiString& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success.
    errno = 0;
    long value = std::strtol(s, &end, 10);
    // Empty text and trailing characters are refused, so "12x" throws. The int limits matter where
    // long is wider than int.
    if (end == s || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        throw Exception(AnsiString("'") + text + "' is not a valid integer value");
    return static_cast<int>(value);
}
