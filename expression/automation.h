#pragma once
// Late-bound automation in place of the platform's: objects whose members are reached by
// name at run time, either read as properties (with or without arguments) or called as
// methods, and the values that cross between them. Texts cross as UTF-16, converted from
// and to the system's Windows-1251 texts. An object that rejects a member, or a call that
// fails, throws EAutomationError.
//
// Nothing here starts or finds an application: a host hands its own objects in.
#include "platform/vcl/core/ansi_string.h"
#include "platform/vcl/core/exception.h"
#include "platform/vcl/core/wide_string.h"

#include <cstdint>
#include <memory>
#include <vector>

class IAutomationObject;

class EAutomationError : public Exception {
public:
    using Exception::Exception;
};

enum class AutomationInvoke : uint8_t { PropertyGet, Method };

class AutomationValue {
public:
    enum Kind : uint8_t { Empty, Object, Integer, Text };

    AutomationValue() = default;
    AutomationValue(std::shared_ptr<IAutomationObject> object);
    AutomationValue(int32_t number) : kind(Integer), integer(number) {}
    AutomationValue(const WideString& text) : kind(Text), text(text) {}
    // A Windows-1251 text, converted to UTF-16.
    static AutomationValue FromText(const AnsiString& text) { return AutomationValue(WideString(text)); }

    // Empty, or an object reference that refers to nothing.
    bool IsEmpty() const { return kind == Empty || (kind == Object && !object); }
    // An integer, or a text that is a whole decimal integer; Empty reads as 0. Anything
    // else throws EAutomationError.
    int32_t ToInteger() const;
    // A text (back to Windows-1251) or an integer in decimal; Empty reads as the empty
    // text. An object throws EAutomationError.
    AnsiString ToText() const;

    // The member of the object held: a property read or a method call. An empty value
    // throws EAutomationError.
    AutomationValue Get(const AnsiString& member, const std::vector<AutomationValue>& args = {}) const;
    AutomationValue Call(const AnsiString& member, const std::vector<AutomationValue>& args = {}) const;

    Kind kind = Empty;
    std::shared_ptr<IAutomationObject> object;
    int32_t integer = 0;
    WideString text;
};

class IAutomationObject {
public:
    virtual ~IAutomationObject() = default;
    // Reads a property or calls a method by name; throws EAutomationError when the
    // member is unknown or the call fails.
    virtual AutomationValue Invoke(const AnsiString& member, AutomationInvoke how,
                                   const std::vector<AutomationValue>& args) = 0;
};
