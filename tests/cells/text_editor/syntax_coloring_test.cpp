/*
 * Checks the colour runs an edit engine stores with its lines. A preset fills the engine's
 * holders, and text loaded afterwards is coloured by them, so the preset has to come before the
 * load. The tests read the result as packed triples of position, kind and value.
 */
#include "cells/text_editor/edit_engine.h"

#include <gtest/gtest.h>

namespace {

struct ColourCase {
    const char* line;
    std::vector<uint16_t> packed;
};

TEST(SyntaxColoring, PresetZeroColoursWordsCommentsSymbolsAndQuotes) {
    // The value is the holder's place counted from 1, with 0x8000 added at the run's end. In "int
    // x" the word holder, the first, marks 0 to 3: {0, 1, 1} and {3, 1, 0x8001}. An unclosed quote
    // runs to the end of the line, and either quote character closes a run.
    const ColourCase cases[] = {
        {"int x", {0, 1, 1, 3, 1, 0x8001}},
        {"double", {}},   // "do" matches first and fails; no later word is tried
        {"doubled", {}},
        {"x_int", {}},
        {"a//b", {1, 1, 2, 4, 1, 0x8002}},
        {"ab'", {}},
        {"'a\"b", {0, 1, 4, 3, 1, 0x8004}},
        {"x 'ab", {2, 1, 4, 5, 1, 0x8004}},
        {"", {}},
        // A run starting where another ended takes the place of that run's end.
        {"int;", {0, 1, 1, 3, 1, 3, 4, 1, 0x8003}},
        {"a/b", {1, 1, 3, 2, 1, 0x8003}},
    };
    vEditEngine engine;
    engine.TuneFor(0);
    ASSERT_EQ(engine.holders.size(), 4u);
    for (const ColourCase& c : cases) {
        engine.LoadText(c.line, false, true, false);
        EXPECT_EQ(std::vector<uint16_t>(engine.lines.Packed(0).begin(), engine.lines.Packed(0).end()), c.packed)
            << c.line;
    }
}

TEST(SyntaxColoring, ARunInsertedAtALineJoinsItsStoredRunsWithinThePackedPositions) {
    vEditEngine engine;
    engine.TuneFor(0);
    auto packed = [&] { return std::vector<uint16_t>(engine.lines.Packed(0).begin(), engine.lines.Packed(0).end()); };
    // The engine takes the end before the start; this helper puts them in reading order.
    auto insert = [&](int32_t start, int32_t end) { engine.InsertHighLightAtLine(0, 2, end, start); };
    engine.LoadText("int x", false, true, false);
    insert(4, 5);
    EXPECT_EQ(packed(), (std::vector<uint16_t>{0, 1, 1, 3, 1, 0x8001, 4, 1, 2, 5, 1, 0x8002}));
    // Positions end at 65,535: a run is cut there, and one starting there would wrap.
    engine.LoadText(std::string(70000, 'a'), false, true, false);
    insert(65535, 65600);
    EXPECT_TRUE(packed().empty());
    // The end at 65,600 is cut to 65,535, the largest value a packed word holds.
    insert(65530, 65600);
    EXPECT_EQ(packed(), (std::vector<uint16_t>{65530, 1, 2, 65535, 1, 0x8002}));
}

TEST(SyntaxColoring, PresetsSetDelimitersFontsAndLineMode) {
    vEditEngine engine;
    engine.TuneFor(0);
    EXPECT_EQ(engine.wordDelimiters, " ;:,.?/|{}()[]!=<>^&*-\\+'\"~");
    // The 24 symbols checked below plus the space and both quotes.
    EXPECT_EQ(engine.wordDelimiters.size(), 27u);
    auto* words = dynamic_cast<vWordsColoringInfoHolder*>(engine.holders[0].get());
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->Words().size(), 44u);
    EXPECT_EQ(words->Words().front(), "void");
    EXPECT_EQ(words->Words().back(), "operator");
    EXPECT_EQ(words->delimiters, engine.wordDelimiters);
    // Blue sits in the high byte, so 0x00FFFF below is yellow.
    EXPECT_EQ(words->font.ink, 0x800000u) << "navy: the keywords show on white paper";
    EXPECT_TRUE(words->font.style.Contains(vFontStyle::Bold));
    EXPECT_EQ(engine.holders[1]->font.ink, 0x808080u);
    auto* symbols = dynamic_cast<vSymbolColoringInfoHolder*>(engine.holders[2].get());
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(symbols->symbols, ";:,.?/|{}()[]!=<>^&*-\\+~");
    EXPECT_EQ(engine.holders[3]->font.paper, 0x008000u);
    EXPECT_EQ(engine.holders[3]->font.ink, 0x00FFFFu);
    EXPECT_TRUE(engine.Flag(efIsMultiLine));

    engine.LoadText("int a\r\nb\r\nc", false, true, false);
    engine.TuneFor(1);
    EXPECT_TRUE(engine.holders.empty());
    EXPECT_EQ(engine.wordDelimiters, " ;:,.?/|{}()[]!=<>^&*\\+~");
    // The existing runs stay until a line is recoloured.
    EXPECT_FALSE(engine.lines.Packed(0).empty());
    // Three lines are loaded at this point; the single-line preset brings the count down to one.
    engine.TuneFor(3);
    EXPECT_EQ(engine.LineCount(), 1);
    EXPECT_FALSE(engine.Flag(efIsMultiLine));
    EXPECT_EQ(engine.preset, 3);
}

}  // namespace
