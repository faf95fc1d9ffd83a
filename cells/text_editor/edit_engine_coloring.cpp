// Syntax colouring: the holders' runs become kind 1 appearance runs, and the presets.
#include "edit_engine.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr char kPlainDelimiters[] = " ;:,.?/|{}()[]!=<>^&*\\+~";
constexpr char kSymbols[] = ";:,.?/|{}()[]!=<>^&*-\\+~";
constexpr char kSourceDelimiters[] = " ;:,.?/|{}()[]!=<>^&*-\\+'\"~";
constexpr char kKeywords[] =
    "void for return if int char bool struct virtual enum class __int8 __int16 __int32 __int64 do while else "
    "break continue try catch throw new delete unsigned float double __fastcall template public __published "
    "static register const __inline inline protected friend long sizeof true false operator";

constexpr uint32_t kKeywordInk = 0x800000;
// The last position a packed change can name.
constexpr int32_t kLastPackedPos = UINT16_MAX;

template <class Holder>
std::unique_ptr<Holder> MakeHolder(const vFont& editorFont, uint32_t ink) {
    auto holder = std::make_unique<Holder>();
    holder->font = editorFont;
    holder->font.ink = ink;
    holder->font.ReassignLog();
    return holder;
}

}  // namespace

void vEditEngine::TuneFor(VEDITPRESET newPreset) {
    topLine = 0;
    xScroll = 0;
    SetFlag(efKeepSelection, true);
    extendSelection = 0;
    sizesValid = false;
    preset = newPreset;
    holders.clear();
    if (newPreset == 1 || newPreset == 2) {
        SetFlag(efIsMultiLine, true);
        wordDelimiters = kPlainDelimiters;
    } else if (newPreset == 3) {
        wordDelimiters = kPlainDelimiters;
        SetMultiLine(false);
    } else if (newPreset == 0) {
        // Keywords in bold navy, which shows on the editor's white paper.
        auto words = MakeHolder<vWordsColoringInfoHolder>(font, kKeywordInk);
        vFontStyles bold = words->font.style;
        bold << vFontStyle::Bold;
        words->font.SetStyle(bold, true);
        std::istringstream list(kKeywords);
        std::vector<std::string> keywords;
        for (std::string word; list >> word;) keywords.push_back(word);
        words->SetWords(std::move(keywords));
        auto comment = MakeHolder<vELCommentColoringInfoHolder>(font, 0x808080);
        auto symbols = MakeHolder<vSymbolColoringInfoHolder>(font, 0x00FFFF);
        symbols->symbols = kSymbols;
        auto quoted = MakeHolder<vSBrColoringInfoHolder>(font, 0x00FFFF);
        quoted->font.paper = 0x008000;
        quoted->font.ReassignLog();
        vWordsColoringInfoHolder* wordsHolder = words.get();
        holders.push_back(std::move(words));
        holders.push_back(std::move(comment));
        holders.push_back(std::move(symbols));
        holders.push_back(std::move(quoted));
        SetFlag(efIsMultiLine, true);
        sizesValid = false;
        wordDelimiters = kSourceDelimiters;
        wordsHolder->delimiters = wordDelimiters;
    }
}

void vEditEngine::DoSyntaxHighLight(int32_t index) {
    if (!HasLine(index)) return;
    lines.SetPacked(index, {});
    if (holders.empty()) return;
    // Nothing below changes the lines: the text stays in place. The runs go to the line as a
    // vEditLine, made at the first run found (most short lines have none).
    const std::string_view text = lines.Text(index);
    std::optional<vEditLine> line;
    // The packed form holds positions of 16 bits: runs lie within the first kLastPackedPos
    // characters, and a longer line shows the rest in the editor's font.
    const int32_t length = std::min(static_cast<int32_t>(text.size()), kLastPackedPos);
    int32_t p = 0;
    while (p < length) {
        int32_t start = p;
        int32_t end = p;
        int32_t found = 0;
        for (size_t h = 0; h < holders.size(); ++h)
            if (holders[h]->IsNeedHighLightAt(p, text, start, end)) {
                found = static_cast<int32_t>(h) + 1;
                break;
            }
        if (found && end > p) {
            end = std::min(end, kLastPackedPos);
            if (!line) line.emplace(text);
            line->MarkAppearDiap(start, end, 1, static_cast<uint16_t>(found), false);
            p = end;
        } else {
            ++p;
        }
    }
    if (!line || !line->HasAppear()) return;
    line->PackAppear();
    lines.SetPacked(index, line->packedAppear);
}

void vEditEngine::DoSyntaxHighLightAt(int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) DoSyntaxHighLight(i);
}

void vEditEngine::InsertHighLightAtLine(int32_t index, int32_t holder, int32_t& end, int32_t& start) {
    // Only positions the packed form can name: past them a run would wrap to the line's start.
    const int32_t to = std::min(end, kLastPackedPos);
    if (!HasLine(index) || start < 0 || start >= to) return;
    vEditLine line = lines.Line(index);
    line.UnpackAppear();
    line.MarkAppearDiap(start, to, 1, static_cast<uint16_t>(holder), false);
    line.packedAppear.clear();
    line.PackAppear();
    lines.SetPacked(index, line.packedAppear);
}
