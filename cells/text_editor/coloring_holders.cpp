/*
 * Tells whether a coloured stretch begins at a given position of a text and where it lies, with
 * end one past its last character. The holders differ only in what they recognise: listed words,
 * // comments, single symbols or quoted runs. A position outside the text gives false.
 */
#include "coloring_holders.h"

#include <utility>

namespace {

constexpr char kQuotes[] = "\"'";

int32_t Len(std::string_view text) { return static_cast<int32_t>(text.size()); }

}  // namespace

bool vWordsColoringInfoHolder::IsNeedHighLightAt(int32_t pos, std::string_view text, int32_t& start,
                                                 int32_t& end) {
    const int32_t n = Len(text);
    if (pos < 0 || pos >= n) return false;
    // Only words sharing this first byte are compared. The unsigned cast keeps bytes above 127
    // from becoming negative indexes.
    for (const uint32_t i : byFirst_[static_cast<unsigned char>(text[static_cast<size_t>(pos)])]) {
        const std::string& word = words_[i];
        const int32_t length = Len(word);
        if (pos + length > n || text.compare(static_cast<size_t>(pos), word.size(), word) != 0) continue;
        start = pos;
        end = pos + length;
        // The text's edges count as delimiters. With a space as delimiter, "if" is accepted in "if
        // x" but not in "iffy".
        const bool before = pos == 0 || delimiters.find(text[static_cast<size_t>(pos - 1)]) != std::string::npos;
        const bool after = end >= n || delimiters.find(text[static_cast<size_t>(end)]) != std::string::npos;
        return before && after;
    }
    return false;
}

void vWordsColoringInfoHolder::SetWords(std::vector<std::string> words) {
    words_ = std::move(words);
    // The index holds positions in words_, so it is rebuilt with each new list. Empty words have
    // no first byte and are left out.
    for (std::vector<uint32_t>& starting : byFirst_) starting.clear();
    for (size_t i = 0; i < words_.size(); ++i)
        if (!words_[i].empty()) byFirst_[static_cast<unsigned char>(words_[i][0])].push_back(static_cast<uint32_t>(i));
}

bool vELCommentColoringInfoHolder::IsNeedHighLightAt(int32_t pos, std::string_view text, int32_t& start,
                                                     int32_t& end) {
    const int32_t n = Len(text);
    if (pos < 0 || pos >= n - 1 || text[static_cast<size_t>(pos)] != '/' || text[static_cast<size_t>(pos + 1)] != '/')
        return false;
    start = pos;
    end = n;
    return true;
}

bool vSymbolColoringInfoHolder::IsNeedHighLightAt(int32_t pos, std::string_view text, int32_t& start,
                                                  int32_t& end) {
    if (pos < 0 || pos >= Len(text) || symbols.find(text[static_cast<size_t>(pos)]) == std::string::npos) return false;
    start = pos;
    end = pos + 1;
    return true;
}

bool vSBrColoringInfoHolder::IsNeedHighLightAt(int32_t pos, std::string_view text, int32_t& start, int32_t& end) {
    const int32_t n = Len(text);
    if (pos < 0 || pos >= n - 1) return false;
    const char c = text[static_cast<size_t>(pos)];
    if (c != quoteChar1 && c != quoteChar2) return false;
    start = pos;
    const size_t close = text.find_first_of(kQuotes, static_cast<size_t>(pos + 1));
    // An unclosed quote colours to the end of the text. In "ab" with its quotes, the closing one
    // is at 3 and end is 4.
    end = close == std::string_view::npos ? n : static_cast<int32_t>(close) + 1;
    return true;
}
