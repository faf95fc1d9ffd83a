/*
 * Joins the identifier and both integers into one text, after each '.' in the identifier's digits
 * has been replaced by DecimalSeparator.
 */
#include "identifier_records.h"

#include "platform/vcl/core/sys_utils.h"
#include "storage/texts/vformat.h"

#include <string>

AnsiString vCustomHolder::GetIDAsString(const AnsiString& separator) const {
    std::string number = DoubleToStrAsIs(id, 0).str();
    for (char& c : number)
        if (c == '.') c = DecimalSeparator;
    return AnsiString(number) + separator + std::to_string(first).c_str() + separator +
           std::to_string(second).c_str();
}
