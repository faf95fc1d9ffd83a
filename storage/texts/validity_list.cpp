/*
 * Decides whether a list accepts a value: ITolvValid cuts the list into items and each item at
 * "~", then picks the comparison by the number of parts and an empty first part, so order matters:
 * "~5,1~9" refuses 5, "1~9,~5" accepts it.
 */
#include "validity_list.h"

#include "foundation/obj_list.h"
#include "vformat.h"

namespace {

AnsiString Text(const qx& s) { return s.ToAnsiString(); }

long double Number(const qx& s) { return atoN(Text(s)); }

AnsiString Unquoted(const qx& s) { return Text(s.Unquote(quotesSymbols, true, true)); }

bool InRange(const qx& value, const qx& low, const qx& high) {
    const long double v = Number(value);
    return Number(low) <= v && v <= Number(high);
}

bool EqualsSingle(const qx& value, const qx& x) {
    const AnsiString valueText = Text(value);
    // The opening quote of value, not of x, selects text comparison; otherwise both are read as
    // numbers, so 5 equals 5.0.
    if (!valueText.IsEmpty() && (valueText[1] == '"' || valueText[1] == '\'')) return Unquoted(value) == Unquoted(x);
    return atoN(Unquoted(value)) == atoN(Unquoted(x));
}

}  // namespace

bool ITolvValid(const qx& list, const qx& value) {
    if (list.IsEmpty()) return true;
    qx items(list);
    FOBJLIST<qx> itemList;
    items.SplitByString(itemList, ",", false, true);
    for (qx* item = itemList.First(); item; item = itemList.Next()) {
        FOBJLIST<qx> parts;
        item->SplitByString(parts, "~", true, true);
        const int32_t n = parts.GetCount();
        const bool firstEmpty = n > 0 && parts[0]->IsEmpty();
        if (n == 1 && EqualsSingle(value, *parts[0])) return true;
        if (n == 2 && !firstEmpty && InRange(value, *parts[0], *parts[1])) return true;
        // This compares texts, so "~5" does not refuse 5.0, while "~5~5" does.
        if (n == 2 && firstEmpty && Text(*parts[1]) == Text(value)) return false;
        if (n == 3 && firstEmpty && InRange(value, *parts[1], *parts[2])) return false;
    }
    return false;
}
