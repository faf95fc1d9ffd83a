#pragma once
// Colouring holders: each recognises one kind of run at a text position and carries the font
// the run is drawn with. The editor asks its holders in list order; the first that finds a
// run at a position colours it (see vEditEngine::DoSyntaxHighLight).
#include "storage/drawing/draw_values.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class vCustomColoringInfoHolder {
public:
    virtual ~vCustomColoringInfoHolder() = default;
    // True when a run starts at pos in text, with its bounds [start, end) written.
    virtual bool IsNeedHighLightAt(int32_t, std::string_view, int32_t&, int32_t&) { return false; }

    vFont font;
};

// A listed word standing between delimiters. The first listed word found at the position
// decides alone, also when it fails the delimiter test.
class vWordsColoringInfoHolder : public vCustomColoringInfoHolder {
public:
    bool IsNeedHighLightAt(int32_t pos, std::string_view text, int32_t& start, int32_t& end) override;
    // The words in the order they are tried.
    const std::vector<std::string>& Words() const { return words_; }
    void SetWords(std::vector<std::string> words);

    std::string delimiters;

private:
    std::vector<std::string> words_;
    // By first byte, the places in words_ of the words starting with it: at a position only
    // those are tried, in their order.
    std::array<std::vector<uint32_t>, 256> byFirst_;
};

// "//" up to the line end.
class vELCommentColoringInfoHolder : public vCustomColoringInfoHolder {
public:
    bool IsNeedHighLightAt(int32_t pos, std::string_view text, int32_t& start, int32_t& end) override;
};

// One character of a set.
class vSymbolColoringInfoHolder : public vCustomColoringInfoHolder {
public:
    bool IsNeedHighLightAt(int32_t pos, std::string_view text, int32_t& start, int32_t& end) override;

    std::string symbols;
};

// Quoted text: opened by either quote character, closed by the next single or double quote
// (whichever opened), or running to the line end. A quote on the last character opens nothing.
class vSBrColoringInfoHolder : public vCustomColoringInfoHolder {
public:
    bool IsNeedHighLightAt(int32_t pos, std::string_view text, int32_t& start, int32_t& end) override;

    char quoteChar1 = '\'';
    char quoteChar2 = '"';
};
