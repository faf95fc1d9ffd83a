/*
 * Converts tagged values to integers and texts, and forwards reads and calls to the object held
 * through one Invoke, so that Get and Call differ just in the mode they pass.
 */
#include "automation.h"

#include <charconv>
#include <string>

AutomationValue::AutomationValue(std::shared_ptr<IAutomationObject> reference)
    : kind(Object), object(std::move(reference)) {}

int32_t AutomationValue::ToInteger() const {
    switch (kind) {
        case Empty:
            return 0;
        case Integer:
            return integer;
        case Text: {
            const std::string digits = text.ToAnsiString().str();
            int32_t value = 0;
            const char* end = digits.data() + digits.size();
            const auto [stop, error] = std::from_chars(digits.data(), end, value);
            // from_chars takes no leading blank or plus sign and reports overflow as an error;
            // stop must reach the end, so "12" gives 12 while "12a" and "" throw below.
            if (error == std::errc() && stop == end && !digits.empty()) return value;
            break;
        }
        // Even a reference to nothing throws here, although IsEmpty is true for it; the 0 is for
        // kind Empty.
        case Object:
            break;
    }
    throw EAutomationError("Type mismatch: not an integer");
}

AnsiString AutomationValue::ToText() const {
    switch (kind) {
        case Empty:
            return AnsiString();
        case Integer:
            return AnsiString(std::to_string(integer));
        case Text:
            return text.ToAnsiString();
        case Object:
            break;
    }
    throw EAutomationError("Type mismatch: not a text");
}

AutomationValue AutomationValue::Get(const AnsiString& member, const std::vector<AutomationValue>& args) const {
    // IsEmpty also catches a null object reference, which the check of kind alone would let
    // through to the dereference below.
    if (IsEmpty() || kind != Object) throw EAutomationError("No object for " + member);
    return object->Invoke(member, AutomationInvoke::PropertyGet, args);
}

AutomationValue AutomationValue::Call(const AnsiString& member, const std::vector<AutomationValue>& args) const {
    if (IsEmpty() || kind != Object) throw EAutomationError("No object for " + member);
    return object->Invoke(member, AutomationInvoke::Method, args);
}
