// qx: replacing one text, or the names of a rule list, throughout a string.
//
// Both build the result in one pass over the source: the occurrences are collected
// first (offset, length of what they replace, the replacement), then the pieces between
// them are copied around the replacements. Occurrences that would overlap an earlier one
// are dropped, so the copy never runs backwards.
#include "qx.h"

#include "obj_list.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <string_view>
#include <utility>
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

// Every occurrence of name from the start, stepping past each find. Text and name end
// at their first zero byte, as C strings do.
template <class Accept>
void ForEachOccurrence(const qx& text, const qx& name, Accept accept) {
    const std::string_view haystack(text.data);
    const std::string_view needle(name.data);
    const auto step = static_cast<size_t>(name.Length());
    for (size_t at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + step))
        accept(static_cast<int32_t>(at));
}

// The stretches that quoted ranges cover, merged and in ascending order: the ranges come
// from a stack of open quotes, so each is nested in another or apart from it.
class QuotedStretches {
public:
    explicit QuotedStretches(const qx& text) {
        FOBJLIST<qx::FRemoveStruct> ranges;
        text.CollectQuotedRanges(ranges);
        for (auto* node = ranges.head; node; node = node->next)
            stretches.push_back({node->item->start, static_cast<int64_t>(node->item->start) + node->item->length});
        std::sort(stretches.begin(), stretches.end());
        std::vector<std::pair<int64_t, int64_t>> merged;
        for (const auto& stretch : stretches) {
            if (!merged.empty() && stretch.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, stretch.second);
            else
                merged.push_back(stretch);
        }
        stretches.swap(merged);
    }

    bool Covers(int32_t offset) const {
        const std::pair<int64_t, int64_t> key{offset, INT64_MAX};
        const auto after = std::upper_bound(stretches.begin(), stretches.end(), key);
        return after != stretches.begin() && offset < std::prev(after)->second;
    }

private:
    std::vector<std::pair<int64_t, int64_t>> stretches;  // [start, end)
};

// Thinning: the finds are taken in their order (rule by rule), and each one still there
// removes every other find that starts inside it and is not longer. What remains is left
// in ascending offset order, finds at one offset in their earlier order. The finds are
// walked in offset order with a skip list over the removed ones, so each removal costs
// one step and each look-up a binary search.
void ThinOverlaps(std::vector<Occurrence>& found) {
    const auto n = static_cast<int32_t>(found.size());
    std::vector<int32_t> order(found.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return found[a].offset < found[b].offset; });
    // skip[k]: a position at or after k whose find may still be there (n past the end).
    std::vector<int32_t> skip(found.size() + 1);
    std::iota(skip.begin(), skip.end(), 0);
    const auto nextPresent = [&](int32_t k) {
        int32_t root = k;
        while (skip[root] != root) root = skip[root];
        while (skip[k] != root) k = std::exchange(skip[k], root);
        return root;
    };
    std::vector<bool> removed(found.size(), false);
    for (int32_t i = 0; i < n; ++i) {
        if (removed[i]) continue;
        const Occurrence& a = found[i];
        const int64_t end = static_cast<int64_t>(a.offset) + a.length;
        const auto first = std::partition_point(order.begin(), order.end(),
                                                [&](int32_t j) { return found[j].offset < a.offset; });
        const auto from = static_cast<int32_t>(first - order.begin());
        for (int32_t k = nextPresent(from); k < n && found[order[k]].offset < end; k = nextPresent(k + 1)) {
            const int32_t j = order[k];
            if (j == i || found[j].length > a.length) continue;
            removed[j] = true;
            skip[k] = k + 1;
        }
    }
    std::vector<Occurrence> kept;
    for (int32_t j : order)
        if (!removed[j]) kept.push_back(found[j]);
    found.swap(kept);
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

    const QuotedStretches quoted(skipQuoted ? *this : qx());
    std::vector<Occurrence> found;
    for (const Rule& rule : parsed) {
        ForEachOccurrence(*this, rule.name, [&](int32_t offset) {
            if (!skipQuoted || !quoted.Covers(offset)) found.push_back({offset, rule.name.Length(), &rule.value});
        });
    }

    if (removeOverlaps)
        ThinOverlaps(found);
    else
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
