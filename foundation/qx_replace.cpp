// qx: replacing one text, or the names of a rule list, throughout a string.
//
// Both build the result in one pass over the source: the occurrences are collected
// first (offset, length of what they replace, the replacement), then the pieces between
// them are copied around the replacements. Occurrences that would overlap an earlier one
// are dropped, so the copy never runs backwards.
#include "foundation/qx.h"

#include "foundation/obj_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Occurrence {
    int32_t offset;
    int32_t length;
    const qx* with;
};

// The source with every occurrence (ascending, not overlapping) replaced.
qx Build(const qx& source, const std::vector<Occurrence>& found) {
    int64_t total = source.Length();
    for (const Occurrence& o : found) total += o.with->Length() - o.length;
    if (total >= vSimpleArray<char>::kEndPosition) return source;  // no string holds that much
    qx result;
    result.SetLength(static_cast<int32_t>(total), ' ');
    char* out = result.data;
    int32_t from = 0;
    for (const Occurrence& o : found) {
        const int32_t gap = o.offset - from;
        VCopyMemFromTo(source.data + from, out, static_cast<uint32_t>(gap));
        out += gap;
        VCopyMemFromTo(o.with->data, out, static_cast<uint32_t>(o.with->Length()));
        out += o.with->Length();
        from = o.offset + o.length;
    }
    VCopyMemFromTo(source.data + from, out, static_cast<uint32_t>(source.Length() - from));
    return result;
}

// Every occurrence of name from the start, stepping past each find.
template <class Accept>
void ForEachOccurrence(const qx& text, const qx& name, Accept accept) {
    const int32_t step = name.Length();
    for (const char* p = std::strstr(text.data, name.data); p; p = std::strstr(p + step, name.data))
        accept(static_cast<int32_t>(p - text.data));
}

bool InRanges(FOBJLIST<qx::FRemoveStruct>& ranges, int32_t offset) {
    for (auto* node = ranges.head; node; node = node->next)
        if (offset >= node->item->start && offset <= node->item->start + node->item->length - 1) return true;
    return false;
}

struct Rule {
    qx name;
    qx value;
};

std::vector<Rule> ParseRules(const qx& rules) {
    std::vector<Rule> parsed;
    qx text(rules);
    FOBJLIST<qx> pieces;
    text.Split(pieces, ';', false);
    for (auto* node = pieces.head; node; node = node->next) {
        FOBJLIST<qx> parts;
        node->item->Split(parts, '=', false);
        if (parts.GetCount() != 2) continue;
        Rule rule{parts.head->item->Unquote(quotesSymbols, true, true),
                  parts.tail->item->Unquote(quotesSymbols, true, true)};
        // An empty name would match everywhere without ever moving on.
        if (rule.name.Length() > 0) parsed.push_back(rule);
    }
    return parsed;
}

}  // namespace

qx qx::Replace(const qx& what, const qx& with, bool skipQuoted) const {
    if (what.IsEmpty() || with.count == 0 || !HasText() || !what.HasText() || !with.HasText()) return *this;
    std::vector<Occurrence> found;
    ForEachOccurrence(*this, what, [&](int32_t offset) {
        if (!skipQuoted || !IsInQuotes(offset)) found.push_back({offset, what.Length(), &with});
    });
    if (found.empty()) return *this;
    return Build(*this, found);
}

qx qx::ReplaceByList(const qx& rules, bool removeOverlaps, bool skipQuoted) const {
    if (rules.IsEmpty() || !rules.HasText() || !HasText()) return *this;
    const std::vector<Rule> parsed = ParseRules(rules);
    if (parsed.empty()) return *this;

    FOBJLIST<FRemoveStruct> quoted;
    if (skipQuoted) CollectQuotedRanges(quoted);
    std::vector<Occurrence> found;
    for (const Rule& rule : parsed) {
        ForEachOccurrence(*this, rule.name, [&](int32_t offset) {
            if (!skipQuoted || !InRanges(quoted, offset)) found.push_back({offset, rule.name.Length(), &rule.value});
        });
    }

    if (removeOverlaps) {
        // A find that starts inside a longer (or equally long) find of another rule goes.
        for (size_t i = 0; i < found.size(); ++i) {
            for (size_t j = 0; j < found.size();) {
                const Occurrence& a = found[i];
                const Occurrence& b = found[j];
                if (j != i && b.length <= a.length && b.offset >= a.offset && b.offset < a.offset + a.length) {
                    found.erase(found.begin() + static_cast<std::ptrdiff_t>(j));
                    if (j < i) --i;
                } else {
                    ++j;
                }
            }
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Occurrence& a, const Occurrence& b) { return a.offset < b.offset; });
    // Whatever still overlaps an earlier find is dropped.
    std::vector<Occurrence> kept;
    int32_t end = 0;
    for (const Occurrence& o : found) {
        if (o.offset < end) continue;
        kept.push_back(o);
        end = o.offset + o.length;
    }
    if (kept.empty()) return *this;
    return Build(*this, kept);
}
