/*
 * Gives access to published properties by name and converts their values to and from text. An
 * object fills a list of property pointers, lookups search it, and reads and writes go through
 * each entry's Get and Set functions. The text helpers come in pairs for use by those functions;
 * the parsing half throws on text it cannot take.
 */
#include "type_info.h"

#include "platform/text/codepage.h"
#include "sys_utils.h"

bool IsStringKind(TTypeKind kind) { return kind == tkString || kind == tkLString || kind == tkWString; }

std::vector<PPropInfo> GetPropList(const TObject* object) {
    std::vector<PPropInfo> list;
    if (object) object->PublishProperties(list);
    return list;
}

PPropInfo GetPropInfo(const TObject* object, const AnsiString& name) {
    for (PPropInfo info : GetPropList(object))
        if (cp1251::EqualNoCase(info->Name, name.str())) return info;
    // The first match wins when a name is listed twice.
    return nullptr;
}

AnsiString GetPropValue(const TObject* object, PPropInfo info) {
    return object && info && info->Get ? info->Get(object) : AnsiString();
}

void SetPropValue(TObject* object, PPropInfo info, const AnsiString& value) {
    // A null argument or a missing setter is passed over silently, so callers that must report it
    // check beforehand, as the component image reader does.
    if (object && info && info->Set) info->Set(object, value);
}

AnsiString BoolText(bool value) { return value ? "True" : "False"; }

bool TextBool(const AnsiString& text) {
    if (cp1251::EqualNoCase(text.str(), "True")) return true;
    if (cp1251::EqualNoCase(text.str(), "False")) return false;
    throw Exception(AnsiString("'") + text + "' is not a valid boolean value");
}

AnsiString IntText(int value) { return AnsiString(std::to_string(value).c_str()); }

int TextInt(const AnsiString& text) { return StrToInt(text); }

int TextIntIn(const AnsiString& text, int low, int high) {
    const int value = TextInt(text);
    // Both bounds are allowed values.
    if (value < low || value > high)
        throw Exception(AnsiString("'") + text + "' is out of range " + IntText(low) + ".." + IntText(high));
    return value;
}

AnsiString EnumText(int value, std::initializer_list<const char*> names) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return value >= 0 && static_cast<size_t>(value) < names.size() ? AnsiString(names.begin()[value]) : AnsiString();
}

int TextEnum(const AnsiString& text, std::initializer_list<const char*> names) {
    int value = 0;
    for (const char* name : names) {
        if (cp1251::EqualNoCase(name, text.str())) return value;
        ++value;
    }
    throw Exception(AnsiString("'") + text + "' is not a valid enumeration value");
}
