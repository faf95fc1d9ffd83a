#pragma once
// The quote characters the text sources share: the single and the double quote.

namespace quote_chars {

inline bool IsQuote(char c) { return c == '\'' || c == '"'; }

}  // namespace quote_chars
