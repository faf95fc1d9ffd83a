// qx: splitting into lists and arrays, and the text operations on lists of strings.
#include "qx.h"
#include "qx_chars.h"

#include "obj_array.h"
#include "obj_list.h"

#include <cstring>

using qx_chars::IsQuote;

void qx::Split(FOBJLIST<qx>& list, char sep, bool keepEmpty) {
    if (!HasText() || data[0] == 0) {
        if (keepEmpty) list.AddCopy(qx(""));
        return;
    }
    // Separators between quotes (one in-quote state that every quote character flips)
    // do not split; the pieces are the source bytes as they stand.
    const int32_t end = static_cast<int32_t>(std::strlen(data));
    bool inside = false;
    int32_t start = 0;
    for (int32_t i = 0; i < end; ++i) {
        const char c = data[i];
        if (IsQuote(c)) inside = !inside;
        if (c != sep || inside) continue;
        if (i > start || keepEmpty) list.AddCopy(SubStr(start, i - start));
        start = i + 1;
    }
    if (start < end)
        list.AddCopy(SubStr(start, end - start));
    else if (keepEmpty)
        list.AddCopy(qx(""));  // the text ends with a separator
}

template <class Sink>
void qx::SplitByStringInto(const char* sep, bool keepEmpty, bool skipQuoted, Sink add) {
    if (!HasText() || data[0] == 0) {
        if (keepEmpty) add(qx(""));
        return;
    }
    const int32_t sepLength = sep ? static_cast<int32_t>(std::strlen(sep)) : 0;
    if (sepLength == 0) {  // nothing to split at
        add(*this);
        return;
    }
    const int32_t savedPos = searchPos;
    searchPos = 0;
    int32_t start = 0;
    bool endsWithSeparator = false;
    while (true) {
        if (data[searchPos] == 0) {
            // Also reached when the last piece ends with a quoted stretch.
            if (start < Length()) add(SubStr(start, Length() - start));
            break;
        }
        if (!Find(sep, -1)) {
            add(SubStr(start, Length() - start));
            break;
        }
        const int32_t p = searchPos;
        if (skipQuoted && IsInQuotes(-1)) {
            int32_t open = -2, close = -1;
            GetQuoteBounds(open, close, -1);
            if (close == -1) {  // the quote never closes: the rest is one piece
                add(SubStr(start, Length() - start));
                break;
            }
            searchPos = close + 1;  // the piece goes on behind the quoted stretch
            continue;
        }
        if (p > start || keepEmpty) add(SubStr(start, p - start));
        searchPos = start = p + sepLength;
        endsWithSeparator = data[searchPos] == 0;
    }
    if (keepEmpty && endsWithSeparator) add(qx(""));
    searchPos = savedPos;
}

void qx::SplitByString(FOBJLIST<qx>& list, const char* sep, bool keepEmpty, bool skipQuoted) {
    SplitByStringInto(sep, keepEmpty, skipQuoted, [&](const qx& piece) { list.AddCopy(piece); });
}

void qx::SplitToArray(ObjArray<qx>& array, const char* sep, bool keepEmpty, bool skipQuoted) {
    SplitByStringInto(sep, keepEmpty, skipQuoted, [&](const qx& piece) { array.Add(piece); });
}

void qx::SplitAtChar(FOBJLIST<qx>& list, char sep) {
    if (!HasText() || data[0] == 0) return;
    const int32_t end = static_cast<int32_t>(std::strlen(data));
    int32_t start = 0;
    for (int32_t i = 0; i <= end; ++i) {
        if (i < end && data[i] != sep) continue;
        if (i > start) list.AddAfter(new qx(SubStr(start, i - start)), nullptr);
        start = i + 1;
    }
}

AnsiString Join(FOBJLIST<qx>& list, const AnsiString& sep) {
    AnsiString joined;
    for (auto* node = list.head; node; node = node->next) {
        if (node != list.head) joined += sep;
        if (node->item) joined += node->item->ToAnsiString();
    }
    return joined;
}

qx* FindText(FOBJLIST<qx>& list, const AnsiString& text) {
    const int32_t wanted = text.Length() + 1;
    for (auto* node = list.head; node; node = node->next) {
        const qx* item = node->item;
        if (item && item->count == wanted && std::memcmp(item->data, text.c_str(), wanted) == 0) {
            list.SetCursor(node);
            return node->item;
        }
    }
    return nullptr;
}
